#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "BenchGame.h"
#include "app/GameSetup.h"
#include "app/ScriptRunner.h"
#include "engine/Files.h"
#include "engine/World.h"

namespace {

namespace fs = std::filesystem;

// Every shipped winning and drowning script, each on its own level, one after another: a long
// stretch of real play (about 1,920 game seconds a pass, `game_s_per_pass`). bench/long_script.sh writes the
// same.
std::string LongScript() {
    const fs::path solutions = fs::path(VELLOREN_SOURCE_DIR) / "Assets" / "Solutions";
    std::string script;
    for (int level = 0;; ++level) {
        auto win = engine::Files::ReadText((solutions / ("Level" + std::to_string(level) + ".win")).string());
        auto drown =
            engine::Files::ReadText((solutions / ("Level" + std::to_string(level) + ".drown")).string());
        if (!win || !drown) break;
        for (const std::string* play : {&*win, &*drown})
            script += "set LEVELINDEX " + std::to_string(level) + "\nset LEVEL " + std::to_string(level + 1) +
                      "\nscene NewScene\n" + *play + "\n";
    }
    return script;
}

// Game seconds played per second of wall time, headless, over the long script: how many times
// faster than real time a script plays.
// The program's world over the shipped assets, its data in `root`, with a fixed seed and no
// log on standard error.
std::unique_ptr<engine::World> QuietWorld(const fs::path& root) {
    Velloren::Options o;
    o.assets = (fs::path(VELLOREN_SOURCE_DIR) / "Assets" / "Resources").string();
    o.dataDir = root.string();
    o.seed = 7;
    auto world = Velloren::GameSetup::MakeWorld(o);
    world->log().SetEchoToStderr(false);
    return world;
}

void BM_HeadlessGameSecondsPerWallSecond(benchmark::State& state) {
    const std::string script = LongScript();
    double gameSeconds = 0;
    double passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path root = FreshTempFolder("velloren-bench-headless");
        {
            auto world = QuietWorld(root);
            std::string error;
            auto commands = Velloren::ScriptRunner::Parse(script, *world, error);
            if (!commands) {
                state.SkipWithError(error.c_str());
                fs::remove_all(root);
                break;
            }
            std::ostringstream out;
            world->LoadSceneNow("NewScene");
            Velloren::ScriptRunner runner(*world, out);
            state.ResumeTiming();
            runner.Run(*commands);
            gameSeconds += world->time().time;
            ++passes;
            state.PauseTiming();
        }
        fs::remove_all(root);
        state.ResumeTiming();
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s_per_pass"] = passes > 0 ? gameSeconds / passes : 0;
}

// One level load as a script's `scene NewScene` makes it: the game scene loaded and its first
// frame, which reads the level file and builds the board, on the shipped level file
// `state.range(0)`. The CPU time is the figure; wall time also holds the disk's wait.
void BM_LevelLoad(benchmark::State& state) {
    const fs::path root = FreshTempFolder("velloren-bench-load");
    {
        auto world = QuietWorld(root);
        world->store().SetInt("LEVELINDEX", static_cast<int>(state.range(0)));
        world->store().SetInt("LEVEL", static_cast<int>(state.range(0)) + 1);
        for (auto _ : state) {
            world->LoadSceneNow("NewScene");
            world->RunFrame(1.0f / 60.0f);
        }
    }
    fs::remove_all(root);
}

}  // namespace

// Every shipped level.
BENCHMARK(BM_LevelLoad)->DenseRange(0, 99)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessGameSecondsPerWallSecond)->Unit(benchmark::kMillisecond)->UseRealTime();
