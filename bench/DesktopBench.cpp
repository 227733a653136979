#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "BenchGame.h"
#include "engine/World.h"
#include "engine/desktop/OffscreenRenderer.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;

void ReportFrame(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["budget_ms"] = kBudgetMs;
}

// The game's frames drawn offscreen at the logical size; `timeStep` says whether the game's
// own step counts, or only the drawing.
void RunFrames(benchmark::State& state, bool timeStep) {
    BusyGame game("velloren-desktop-bench");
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
