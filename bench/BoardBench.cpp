#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BenchGame.h"
#include "board/VLGameController.h"
#include "engine/World.h"

namespace {

// A 12-row board: ten rows with a gap in column 3 between a full-but-one top row and a
// bottom row whose single block, released, rises into the gaps and sets off clears.
const char* kTallBoard =
    R"({"Items":["0+7+0+1","0+3+1+1","4+4+1+2","0+3+2+2","4+4+2+3","0+3+3+3","4+4+3+4","0+3+4+4",)"
    R"("4+4+4+5","0+3+5+5","4+4+5+6","0+3+6+6","4+4+6+0","0+3+7+0","4+4+7+1","0+3+8+1","4+4+8+2",)"
    R"("0+3+9+2","4+4+9+3","0+3+10+3","4+4+10+4","3+1+11+2","5+3+11+3","12"]})";

// A column of three single blocks under three rows that each miss the last cell: one
// release makes them rise together and clears all three rows.
const char* kThreeClears =
    R"({"Items":["0+7+0+1","0+7+1+2","0+7+2+3","7+1+3+4","7+1+4+5","7+1+5+6","0+2+3+1","0+2+4+2",)"
    R"("0+2+5+3","6"]})";

struct Game : BenchGame {
    explicit Game(const char* level) : BenchGame(level, "velloren-bench") {}
};

// One frame of the tall board while the dragged block rises and rows clear.
void BM_FrameWhileResolving(benchmark::State& state) {
    Game game(kTallBoard);
    game.Play("wait 3\npress 3 11\nrelease\nframes 1");
    for (auto _ : state) {
        if (!Velloren::VLGameController::Instance->finishingAMove) {
            // The move has settled: start the level again and make the same move.
            state.PauseTiming();
            game.world->LoadSceneNow("NewScene");
            game.Play("wait 3\npress 3 11\nrelease\nframes 1");
            state.ResumeTiming();
        }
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
        while (Velloren::VLGameController::Instance->finishingAMove) game->world->RunFrame(1.0f / 60.0f);
    }
}

}  // namespace

BENCHMARK(BM_FrameWhileResolving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResolutionClearingThreeRows)->Unit(benchmark::kMillisecond);
