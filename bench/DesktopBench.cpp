#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>

#include "BenchGame.h"
#include "coins/VLResource.h"
#include "engine/World.h"
#include "engine/desktop/OffscreenRenderer.h"
#include "flow/VLLevelManager.h"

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

// The busy board's frame while 30 coins are in the air: the flights, their landings (a store
// write each) and their pictures. Bursts that keep 30 aloft start off the clock.
void BM_DesktopFrameWithCoins(benchmark::State& state) {
    BusyGame game("velloren-desktop-coins-bench");
    engine::OffscreenRenderer view(540, 960);
    if (!view.ok()) {
        state.SkipWithError(view.error().c_str());
        return;
    }
    int most = 0;
    for (auto _ : state) {
        game.KeepResolving(state);
        Velloren::VLLevelManager* level = Velloren::VLLevelManager::Instance.get();
        Velloren::VLResource* coins = level ? level->coinResource.get() : nullptr;
        if (coins && coins->flyingCoins() < 30) {
            state.PauseTiming();
            int missing = 30 - coins->flyingCoins();
            coins->CollectResource(missing, {300, 1000, 10}, coins->resourceObject->position(), missing, 50,
                                   0.8f, 1.2f);
            state.ResumeTiming();
        }
        most = std::max(most, coins ? coins->flyingCoins() : 0);
        game.world->RunFrame(1.0f / 60.0f);
        view.Render(*game.world);
    }
    ReportFrame(state);
    state.counters["coins_flying_most"] = most;
}

}  // namespace

BENCHMARK(BM_DesktopFrameWithCoins)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopFrame)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopDraw)->Iterations(600)->Unit(benchmark::kMillisecond);
