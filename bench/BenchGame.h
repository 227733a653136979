#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameSetup.h"
#include "app/ScriptRunner.h"
#include "engine/World.h"
#include "game/board/VLGameController.h"

// A temporary folder of this run's own, `prefix` followed by a unique tail: two runs at once
// never clear each other's.
inline std::filesystem::path FreshTempFolder(const char* prefix) {
    std::string name = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
    if (!mkdtemp(name.data())) throw std::filesystem::filesystem_error("mkdtemp", name, std::error_code());
    return name;
}

// The game scene over one level file in a temporary asset root, driven by script lines the
// way the headless runner drives it.
struct BenchGame {
    std::filesystem::path root;
    std::unique_ptr<engine::World> world;
    std::ostringstream out;
    std::unique_ptr<Velloren::ScriptRunner> runner;

    BenchGame(const char* level, const char* folder) {
        namespace fs = std::filesystem;
        root = FreshTempFolder(folder);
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

// A 12-row board: ten near-full rows with a gap in column 3 between a full-but-one top row
// and a bottom row with a single block. The move below clears one row (no cascade follows),
// and the level is started again and the move made again once it has settled.
inline const char* const kBusyBoard =
    R"({"Items":["0+7+0+1","0+3+1+1","4+4+1+2","0+3+2+2","4+4+2+3","0+3+3+3","4+4+3+4","0+3+4+4",)"
    R"("4+4+4+5","0+3+5+5","4+4+5+6","0+3+6+6","4+4+6+0","0+3+7+0","4+4+7+1","0+3+8+1","4+4+8+2",)"
    R"("0+3+9+2","4+4+9+3","0+3+10+3","4+4+10+4","3+1+11+2","5+3+11+3","12"]})";

// The busy board with its move being resolved, again and again.
struct BusyGame : BenchGame {
    static constexpr const char* kMove = "wait 3\npress 3 11\nrelease\nframes 1";

    explicit BusyGame(const char* folder) : BenchGame(kBusyBoard, folder) { Play(kMove); }
    // Starts the level again and makes the move once the last one has settled, off the clock
    // when `timed`.
    void KeepResolving(benchmark::State& state, bool timed = true) {
        if (Velloren::VLGameController::Instance && Velloren::VLGameController::Instance->finishingAMove)
            return;
        if (timed) state.PauseTiming();
        world->LoadSceneNow("NewScene");
        Play(kMove);
        if (timed) state.ResumeTiming();
    }
};
