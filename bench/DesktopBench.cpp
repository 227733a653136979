#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "BenchGame.h"
#include "board/VLGameController.h"
#include "engine/World.h"
#include "engine/desktop/OffscreenRenderer.h"

namespace {

// Ten near-full rows over a bottom row whose single block, released, rises into the gaps
// and sets off a cascade of clears: the busiest picture the game draws.
const char* kFullBoard =
    R"({"Items":["0+7+0+1","0+3+1+1","4+4+1+2","0+3+2+2","4+4+2+3","0+3+3+3","4+4+3+4","0+3+4+4",)"
    R"("4+4+4+5","0+3+5+5","4+4+5+6","0+3+6+6","4+4+6+0","0+3+7+0","4+4+7+1","0+3+8+1","4+4+8+2",)"
    R"("0+3+9+2","4+4+9+3","0+3+10+3","4+4+10+4","3+1+11+2","5+3+11+3","12"]})";
constexpr const char* kMove = "wait 3\npress 3 11\nrelease\nframes 1";
constexpr double kBudgetMs = 1000.0 / 60.0;

struct Game : BenchGame {
    Game() : BenchGame(kFullBoard, "velloren-desktop-bench") { Play(kMove); }
    // Starts the level again and makes the move once the last one has settled, off the clock.
    void KeepResolving(benchmark::State& state, bool timed = true) {
        if (Velloren::VLGameController::Instance && Velloren::VLGameController::Instance->finishingAMove)
            return;
        if (timed) state.PauseTiming();
        world->LoadSceneNow("NewScene");
        Play(kMove);
        if (timed) state.ResumeTiming();
    }
};

void ReportFrame(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["budget_ms"] = kBudgetMs;
}

// The game's frames drawn offscreen at the logical size; `timeStep` says whether the game's
// own step counts, or only the drawing.
void RunFrames(benchmark::State& state, bool timeStep) {
    Game game;
    engine::OffscreenRenderer view(540, 960);
    if (!view.ok()) {
        state.SkipWithError(view.error().c_str());
        return;
    }
    for (auto _ : state) {
        if (!timeStep) state.PauseTiming();
        game.KeepResolving(state, timeStep);
        game.world->RunFrame(1.0f / 60.0f);
        if (!timeStep) state.ResumeTiming();
        view.Render(*game.world);
    }
    ReportFrame(state);
}

// One frame as the window runs it: the game's step, then the whole picture drawn offscreen
// at the logical size by the software renderer. 600 frames: ten seconds of play.
void BM_DesktopFrame(benchmark::State& state) { RunFrames(state, true); }

// The drawing alone, of the same frames.
void BM_DesktopDraw(benchmark::State& state) { RunFrames(state, false); }

}  // namespace

BENCHMARK(BM_DesktopFrame)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopDraw)->Iterations(600)->Unit(benchmark::kMillisecond);
