#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AnalyticsDelivery.h"
#include "app/GameSetup.h"
#include "app/LevelTools.h"
#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "engine/Notices.h"
#include "engine/World.h"
#include "engine/desktop/DesktopGame.h"
#include "engine/desktop/DesktopSettings.h"
#include "engine/desktop/OffscreenRenderer.h"
#include "engine/desktop/SpriteAges.h"
#include "scenes/Scenes.h"

namespace {

// When the game could not go on, says why on standard error and gives the failing exit status.
int Finish(engine::World& world, int status) {
    const engine::Notices::Notice* fatal = world.Get<engine::Notices>().Fatal();
    if (!fatal) return status;
    std::fprintf(stderr, "velloren: %s: %s\n", fatal->title.c_str(), fatal->detail.c_str());
    return status == 0 ? 1 : status;
}

int RunHeadless(const Velloren::Options& options) {
    // The script is checked whole before anything runs, then read again as it runs: a
    // regular file from the disk both times, so a long script never sits in memory; one from
    // standard input or a pipe (--script <(generate-moves)), which cannot be read twice, is
    // kept as its text.
    std::ifstream file;
    std::istringstream kept;
    std::istream* script = &kept;
    std::error_code ec;
    if (options.script != "-" && std::filesystem::is_directory(options.script, ec)) {
        std::fprintf(stderr, "velloren: --script takes a file; %s is a folder\n", options.script.c_str());
        return 2;
    }
    if (options.script != "-" && std::filesystem::is_regular_file(options.script, ec)) {
        file.open(options.script, std::ios::binary);
        script = &file;
    } else {
        std::ifstream in;
        if (options.script != "-") in.open(options.script, std::ios::binary);
        std::istream& from = options.script == "-" ? std::cin : in;
        if (!from) {
            std::fprintf(stderr, "velloren: cannot read script %s\n", options.script.c_str());
            return 1;
        }
        std::ostringstream ss;
        ss << from.rdbuf();
        kept.str(ss.str());
    }
    if (!*script) {
        std::fprintf(stderr, "velloren: cannot read script %s\n", options.script.c_str());
        return 1;
    }
    auto world = Velloren::GameSetup::MakeWorld(options);
    std::string error;
    bool screenshots = false;
    if (!Velloren::ScriptRunner::Check(*script, *world, error, screenshots)) {
        std::fprintf(stderr, "velloren: %s\n", error.c_str());
        return 2;
    }
    // The data folder is another copy's, or the store cannot be read now: nothing runs.
    if (world->Get<engine::Notices>().Fatal()) return Finish(*world, 1);
    script->clear();
    if (!script->seekg(0)) {
        std::fprintf(stderr, "velloren: cannot read script %s again\n", options.script.c_str());
        return 1;
    }
    // Declared after the world, so the sender is removed before the world goes.
    Velloren::AnalyticsDelivery delivery(*world, options);
    if (!world->LoadSceneNow(options.scene)) {
        std::fprintf(stderr, "velloren: no scene named %s\n", options.scene.c_str());
        return 2;
    }
    Velloren::ScriptRunner runner(*world, std::cout);
    // Effects that play out over time need watching from the start to be shown at their age.
    if (screenshots) world->Get<engine::SpriteAges>();
    // Made on the first screenshot, so scripts without one never touch SDL.
    std::unique_ptr<engine::OffscreenRenderer> shots;
    runner.SetScreenshotter([&](const std::string& file) {
        // Screenshots are drawn at the window's logical size.
        const engine::DesktopSettings window;
        if (!shots)
            shots = std::make_unique<engine::OffscreenRenderer>(window.logicalWidth, window.logicalHeight);
        if (!shots->ok()) {
            world->log().Error("screenshot: " + shots->error());
            return false;
        }
        shots->Render(*world);
        std::string why;
        if (shots->SavePng(file, why)) return true;
        world->log().Error("screenshot " + file + ": " + why);
        return false;
    });
    if (!runner.Run(*script, error)) {
        std::fprintf(stderr, "velloren: %s\n", error.c_str());
        return 2;
    }
    delivery.Drain(Velloren::AnalyticsDelivery::kDrainSeconds);
    // The run goes on past a screenshot it could not write, and fails at its end.
    return Finish(*world, runner.failedScreenshots() > 0 ? 1 : 0);
}

int RunDesktop(const Velloren::Options& options) {
    auto world = Velloren::GameSetup::MakeWorld(options);
    engine::DesktopSettings settings;
    settings.fullscreen = options.fullscreen;
    settings.pauseWhenInactive = !options.noPause;
    settings.quitAfterSeconds = options.quitAfter;
    settings.softwareRenderer = options.softwareRenderer;
    engine::DesktopGame game(settings);
    Velloren::AnalyticsDelivery delivery(*world, options);
    std::string why;
    if (!game.Open(*world, why)) {
        std::fprintf(stderr, "velloren: %s; play headless with velloren --headless --script FILE\n",
                     why.c_str());
        return 1;
    }
    // A start that cannot go on shows why until the window is closed, over no game.
    if (!world->Get<engine::Notices>().Fatal() && !world->LoadSceneNow(options.scene)) {
        std::fprintf(stderr, "velloren: no scene named %s\n", options.scene.c_str());
        return 2;
    }
    return Finish(*world, game.Run());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (Velloren::LevelTools::Handles(args)) return Velloren::LevelTools::Run(args, std::cout, std::cerr);
    std::string error;
    const std::vector<std::string> scenes = Velloren::Scenes::Names();
    auto options = Velloren::Options::Parse(args, scenes, error);
    if (!options) {
        std::fprintf(stderr, "velloren: %s (see velloren --help)\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(Velloren::Options::HelpText(scenes).c_str(), stdout);
        std::fputs(Velloren::LevelTools::HelpText().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("velloren %s\n", VELLOREN_VERSION);
        return 0;
    }
    if (options->headless) return RunHeadless(*options);
    return RunDesktop(*options);
}
