#include <benchmark/benchmark.h>

#include <memory>

#include "BenchGame.h"
#include "engine/World.h"
#include "support/RunFramesUntil.h"

namespace {

// A column of three single blocks under three rows that each miss the last cell: one
// release makes them rise together and clears all three rows.
const char* kThreeClears =
    R"({"Items":["0+7+0+1","0+7+1+2","0+7+2+3","7+1+3+4","7+1+4+5","7+1+5+6","0+2+3+1","0+2+4+2",)"
    R"("0+2+5+3","6"]})";

struct Game : BenchGame {
    explicit Game(const char* level) : BenchGame(level, "velloren-bench") {}
};

// One frame of the busy board while the dragged block rises and rows clear.
void BM_FrameWhileResolving(benchmark::State& state) {
    BusyGame game("velloren-bench");
    for (auto _ : state) {
        game.KeepResolving(state);
        game.world->RunFrame(1.0f / 60.0f);
    }
}

// A whole resolution that clears three rows, from release to a settled board.
void BM_ResolutionClearingThreeRows(benchmark::State& state) {
    std::unique_ptr<Game> game;
    for (auto _ : state) {
        state.PauseTiming();
        game.reset();
        game = std::make_unique<Game>(kThreeClears);
        game->Play("wait 3\npress 7 3");
        state.ResumeTiming();
        game->Play("release");
        if (!testsupport::RunFramesUntil(
                *game->world, [] { return !Velloren::VLGameController::Instance->finishingAMove; },
                60 * 60)) {
            state.SkipWithError("the move does not settle within a minute of game time");
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_FrameWhileResolving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResolutionClearingThreeRows)->Unit(benchmark::kMillisecond);
