#include "app/GameSetup.h"

#include <chrono>
#include <filesystem>

#include "engine/Notices.h"
#include "engine/Platform.h"
#include "engine/World.h"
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
    config.dataDir = dataDir;
    config.seed = options.seed
                      ? *options.seed
                      : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    auto world = std::make_unique<engine::World>(config);
    world->SetDeveloperMode(options.developer);
    auto store = engine::SqliteStore::Open(
        dataDir.empty() ? ":memory:" : (std::filesystem::path(dataDir) / "store.db").string(), world->log());
    // The store moved a damaged file aside and started afresh; the player hears of it once,
    // on this start, with where the file was kept.
    if (!store->movedAside().empty())
        world->Get<engine::Notices>().Post(
            engine::Notices::Kind::Info, "Your saved progress could not be read",
            "The game starts afresh. The damaged file was kept at " + store->movedAside() + ".");
    world->SetStore(std::move(store));
    Scenes::RegisterAll(*world);
    GameArt::Register(*world);
    return world;
}

}  // namespace Velloren
