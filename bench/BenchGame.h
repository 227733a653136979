#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameSetup.h"
#include "app/ScriptRunner.h"
#include "engine/World.h"

// The game scene over one level file in a temporary asset root, driven by script lines the
// way the headless runner drives it.
struct BenchGame {
    std::filesystem::path root;
    std::unique_ptr<engine::World> world;
    std::ostringstream out;
    std::unique_ptr<Velloren::ScriptRunner> runner;

    BenchGame(const char* level, const char* folder) {
        namespace fs = std::filesystem;
        root = fs::temp_directory_path() / folder;
        fs::remove_all(root);
        fs::create_directories(root / "assets/LevelsData");
        std::ofstream(root / "assets/LevelsData/Level0.json") << level;
        Velloren::Options o;
        o.assets = (root / "assets").string();
        o.dataDir = (root / "data").string();
        o.seed = 7;
        world = Velloren::GameSetup::MakeWorld(o);
        world->log().SetEchoToStderr(false);
        runner = std::make_unique<Velloren::ScriptRunner>(*world, out);
        world->LoadSceneNow("NewScene");
    }
    ~BenchGame() {
        runner.reset();
        world.reset();
        std::filesystem::remove_all(root);
    }
    void Play(const char* script) {
        std::string error;
        auto commands = Velloren::ScriptRunner::Parse(script, *world, error);
        if (commands) runner->Run(*commands);
        out.str("");
    }
};
