#include "app/GameSetup.h"

#include <chrono>
#include <filesystem>

#include "engine/Notices.h"
#include "engine/Platform.h"
#include "engine/World.h"
#include "engine/desktop/DataFolderLock.h"
#include "engine/desktop/SqliteStore.h"
#include "game/art/GameArt.h"
#include "scenes/Scenes.h"

namespace Velloren {

std::string GameSetup::DefaultAssetRoot() {
    std::error_code ec;
    if (std::filesystem::is_directory("Assets/Resources/LevelsData", ec)) return "Assets/Resources";
    return VELLOREN_SOURCE_ASSETS;
}

std::unique_ptr<engine::World> GameSetup::MakeWorld(const Options& options) {
    engine::WorldConfig config;
    config.assetRoot = options.assets.empty() ? DefaultAssetRoot() : options.assets;
    std::string dataDir = options.dataDir.empty() ? engine::Platform::UserDataDir() : options.dataDir;
    // Held before anything is written there. A second copy of the game on the folder keeps
    // nothing in it: no store, no event queue, no install id.
    engine::DataFolderLock::Taken folder;
    if (!dataDir.empty()) folder = engine::DataFolderLock::Take(dataDir);
    config.dataDir = folder.heldElsewhere ? std::string() : dataDir;
    config.seed = options.seed
                      ? *options.seed
                      : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    auto world = std::make_unique<engine::World>(config);
    world->SetDeveloperMode(options.developer);
    engine::Notices& notices = world->Get<engine::Notices>();
    if (folder.heldElsewhere) {
        world->log().Error("data folder: " + dataDir +
                           " is in use by another copy of the game; this one writes nothing there");
        notices.Post(engine::Notices::Kind::Fatal, "The game is already running",
                     "Another copy of the game is using " + dataDir +
                         ". Close it and start again: two copies would overwrite each other's progress.");
    } else {
        if (!folder.problem.empty()) world->log().Warning("data folder: " + folder.problem);
        auto store = engine::SqliteStore::Open(
            dataDir.empty() ? ":memory:" : (std::filesystem::path(dataDir) / "store.db").string(),
            world->log());
        store->KeepFolderLock(std::move(folder.lock));
        // The store moved a damaged file aside and started afresh; the player hears of it once,
        // on this start, with where the file was kept.
        if (!store->movedAside().empty())
            notices.Post(engine::Notices::Kind::Info, "Your saved progress could not be read",
                         "The game starts afresh. The damaged file was kept at " + store->movedAside() + ".");
        // A fresh game played over a store that is only out of reach for now would replace it
        // at the first coin: the game does not start.
        if (!store->unreadable().empty())
            notices.Post(engine::Notices::Kind::Fatal, "Your saved progress cannot be read now",
                         "The game cannot read " + store->path() + ": " + store->unreadable() +
                             ". Nothing was changed; start the game again once it can be read.");
        store->OnNotSaving([&notices, path = store->path()](const std::string& why) {
            notices.Post(
                engine::Notices::Kind::Info, "Your progress is not being saved",
                "The game cannot write to " + path + ": " + why +
                    ". What you play is kept while the game runs and saved as soon as the file takes it.",
                15);
        });
        world->SetStore(std::move(store));
    }
    Scenes::RegisterAll(*world);
    GameArt::Register(*world);
    return world;
}

}  // namespace Velloren
