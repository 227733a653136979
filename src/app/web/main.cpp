// The game in a web page: the page address's query is the command line (?editor, ?seed=N,
// ?scene=NAME, ?developer, ?collector=URL), the player's store is the browser's, and the
// browser runs the frames.
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AnalyticsDelivery.h"
#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "engine/Notices.h"
#include "engine/World.h"
#include "engine/desktop/DesktopSettings.h"
#include "engine/web/Browser.h"
#include "engine/web/WebGame.h"
#include "engine/web/WebStore.h"
#include "game/art/GameArt.h"
#include "scenes/Scenes.h"

namespace {

// The data folder lives in the page's memory and is copied to the browser's lasting storage
// (the page's script reads it back before the game starts).
constexpr const char* kWebDataDir = "/data";
// The level files and the fonts, packed with the build.
constexpr const char* kWebAssetRoot = "/assets";

std::string Unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// The query as the command line it stands for; a name the page does not know is said and left out.
std::vector<std::string> ArgsOfQuery(const std::string& query, std::vector<std::string>& unknown) {
    struct Flag {
        const char* name;
        const char* option;
        bool takesValue;
    };
    static constexpr Flag kFlags[] = {
        {"editor", "--editor", false},
        {"developer", "--developer", false},
        {"seed", "--seed", true},
        {"scene", "--scene", true},
        {"collector", "--analytics-url", true},
        {"attribution", "--attribution-url", true},
    };
    std::vector<std::string> args;
    std::istringstream parts(query);
    std::string part;
    while (std::getline(parts, part, '&')) {
        if (part.empty()) continue;
        const size_t eq = part.find('=');
        const std::string name = Unescaped(part.substr(0, eq));
        const bool hasValue = eq != std::string::npos;
        const std::string value = hasValue ? Unescaped(part.substr(eq + 1)) : std::string();
        const Flag* flag = nullptr;
        for (const Flag& f : kFlags)
            if (name == f.name) flag = &f;
        if (!flag) {
            unknown.push_back(name);
            continue;
        }
        args.push_back(flag->option);
        if (flag->takesValue) args.push_back(value);
    }
    return args;
}

std::unique_ptr<engine::World> MakeWebWorld(const Velloren::Options& options) {
    engine::WorldConfig config;
    config.assetRoot = kWebAssetRoot;
    config.dataDir = kWebDataDir;
    config.seed = options.seed
                      ? *options.seed
                      : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    auto world = std::make_unique<engine::World>(config);
    world->SetDeveloperMode(options.developer);
    engine::Notices& notices = world->Get<engine::Notices>();
    auto store = engine::WebStore::Open(world->log());
    if (!store->movedAside().empty())
        notices.Post(engine::Notices::Kind::Info, "Your saved progress could not be read",
                     "The game starts afresh. The damaged record was kept in this browser's storage as " +
                         store->movedAside() + ".");
    store->OnNotSaving([&notices](const std::string& why) {
        notices.Post(engine::Notices::Kind::Info, "Your progress is not being saved",
                     "This browser's storage does not take it: " + why +
                         ". What you play is kept while the page is open and saved as soon as the storage "
                         "takes it.",
                     15);
    });
    store->OnElsewhere([&notices] {
        notices.Post(engine::Notices::Kind::Fatal, "The game is open in another tab",
                     "Its progress was saved from the other tab, so this one stops saving. Close this tab, "
                     "or reload it to play here.");
    });
    world->SetStore(std::move(store));
    Velloren::Scenes::RegisterAll(*world);
    Velloren::GameArt::Register(*world);
    return world;
}

// What the page's tests and benchmarks read, reached from the page's script.
struct PageHooks {
    engine::World& world;
    Velloren::ScriptRunner& runner;
    engine::WebGame& game;
    std::string snapshot;
};

}  // namespace

// clang-format off
// The page's handles on the game: Module.vellorenSnapshot() and Module.vellorenFrameTiming().
EM_JS(void, velloren_page_hooks, (void* hooks), {
    Module.vellorenSnapshot = function() { return UTF8ToString(Module._velloren_snapshot_of(hooks)); };
    Module.vellorenFrameTiming = function() {
        return {update_ms: Module._velloren_update_ms_of(hooks), draw_ms: Module._velloren_draw_ms_of(hooks)};
    };
});

// Each frame the game ran, to the page's Module.onFrameTiming(updateMs, drawMs) when it has one.
EM_JS(void, velloren_frame_timing, (double updateMs, double drawMs), {
    if (typeof Module.onFrameTiming === 'function') Module.onFrameTiming(updateMs, drawMs);
});
// clang-format on

extern "C" {

// The headless runner's snapshot of the game now, as one JSON line.
EMSCRIPTEN_KEEPALIVE const char* velloren_snapshot_of(void* hooks) {
    auto* h = static_cast<PageHooks*>(hooks);
    h->snapshot = h->runner.Snapshot();
    return h->snapshot.c_str();
}

// The last frame's update and draw, in milliseconds.
EMSCRIPTEN_KEEPALIVE double velloren_update_ms_of(void* hooks) {
    return static_cast<PageHooks*>(hooks)->game.lastUpdateSeconds() * 1000;
}
EMSCRIPTEN_KEEPALIVE double velloren_draw_ms_of(void* hooks) {
    return static_cast<PageHooks*>(hooks)->game.lastDrawSeconds() * 1000;
}
}

int main() {
    const std::vector<std::string> scenes = Velloren::Scenes::Names();
    std::vector<std::string> unknown;
    const std::string query = engine::Browser::Query();
    std::vector<std::string> args = ArgsOfQuery(query, unknown);
    std::string error;
    std::optional<Velloren::Options> parsed = Velloren::Options::Parse(args, scenes, error);
    if (!parsed) {
        // A mistyped address still plays the game.
        std::fprintf(stderr, "velloren: the page address ?%s: %s; the game starts as without it\n",
                     query.c_str(), error.c_str());
        parsed = Velloren::Options{};
    }
    const Velloren::Options options = *parsed;
    auto world = MakeWebWorld(options);
    for (const std::string& name : unknown)
        world->log().Warning("page address: ?" + name + " means nothing to the game; left out");

    engine::DesktopSettings settings;
    engine::WebGame game(settings);
    // Declared after the world, as on the desktop; a page is never torn down, so neither goes.
    Velloren::AnalyticsDelivery delivery(*world, options);
    if (!game.Open(*world, error)) {
        std::fprintf(stderr, "velloren: %s\n", error.c_str());
        return 1;
    }
    if (!world->Get<engine::Notices>().Fatal() && !world->LoadSceneNow(options.scene)) {
        std::fprintf(stderr, "velloren: no scene named %s\n", options.scene.c_str());
        return 2;
    }
    std::ostringstream unused;
    Velloren::ScriptRunner runner(*world, unused);
    // The runner is here for its snapshots only: the page is watched, and its searches must
    // answer off the frame, never hold one up.
    world->SetAwaitsOffLoopWork(false);
    PageHooks hooks{*world, runner, game, {}};
    velloren_page_hooks(&hooks);
    game.OnFrame(
        [&game] { velloren_frame_timing(game.lastUpdateSeconds() * 1000, game.lastDrawSeconds() * 1000); });
    game.Run();
}
