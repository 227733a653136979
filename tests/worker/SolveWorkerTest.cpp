#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "solver/SolveWorker.h"
#include "solver/Solver.h"
#include "solver/Water.h"

using namespace Velloren::solver;

namespace {

constexpr std::chrono::seconds kPatience{60};

// Two rows that one slide clears: the block below goes under the gap and rises into it.
Board SmallBoard() {
    Board b(2);
    b.Add(0, 0, 3, 1);
    b.Add(0, 4, 4, 2);
    b.Add(1, 5, 1, 3);
    return b;
}

// A ten-row level of the game that is won in thirteen moves: a search that meets very many
// boards (the board is copied so that this suite needs no level file reader).
Board LargeBoard() {
    Board b(10);
    const int groups[][3] = {{0, 0, 3}, {0, 3, 3}, {0, 6, 1}, {1, 0, 1}, {1, 1, 2}, {1, 3, 3}, {1, 6, 1},
                             {2, 0, 1}, {2, 1, 1}, {2, 2, 2}, {2, 4, 2}, {2, 6, 1}, {3, 0, 3}, {3, 5, 3},
                             {4, 0, 4}, {4, 4, 2}, {4, 7, 1}, {5, 0, 4}, {5, 5, 2}, {5, 7, 1}, {6, 1, 4},
                             {6, 5, 2}, {7, 1, 4}, {7, 5, 2}, {8, 0, 4}, {8, 5, 3}, {9, 2, 4}};
    int color = 0;
    for (const auto& g : groups) b.Add(g[0], g[1], g[2], color++ % 6);
    return b;
}

Water WaterFor(const Board& b) { return Water::AtLevelStart(Water::GameParams(b.RowCount()), b); }

bool SameAnswer(const SolveResult& a, const SolveResult& b) {
    return a.solvable == b.solvable && a.gaveUp == b.gaveUp && a.moves == b.moves && a.states == b.states &&
           a.solution == b.solution;
}

}  // namespace

TEST(SolveWorker, HandsBackTheAnswerTheSolverGivesOnce) {
    for (Board board : {SmallBoard(), LargeBoard()}) {
        Water water = WaterFor(board);
        SolveResult direct = Solver::Solve(board, water);
        SolveWorker worker;
        EXPECT_FALSE(worker.Take(kPatience)) << "nothing was started";
        worker.Start(board, water);
        EXPECT_TRUE(worker.busy());
        // Polled as a frame polls it, without waiting.
        std::optional<SolveResult> answer;
        const auto giveUp = std::chrono::steady_clock::now() + kPatience;
        while (!answer && std::chrono::steady_clock::now() < giveUp) {
            answer = worker.Take();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(answer);
        EXPECT_TRUE(SameAnswer(*answer, direct));
        EXPECT_FALSE(worker.busy());
        EXPECT_FALSE(worker.Take()) << "an answer is handed over once";
    }
}

TEST(SolveWorker, ANewSearchOrACancelDropsTheOneInProgress) {
    Board large = LargeBoard(), small = SmallBoard();
    SolveWorker worker;
    worker.Start(large, WaterFor(large));
    worker.Start(small, WaterFor(small));
    std::optional<SolveResult> answer = worker.Take(kPatience);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(SameAnswer(*answer, Solver::Solve(small, WaterFor(small))));

    worker.Start(large, WaterFor(large));
    worker.Cancel();
    EXPECT_FALSE(worker.busy());
    EXPECT_FALSE(worker.Take());

    // Gone while it searches: the thread is stopped and joined.
    auto leaving = std::make_unique<SolveWorker>();
    leaving->Start(large, WaterFor(large));
    leaving.reset();
}

TEST(SolveWorker, AStoppedSearchAnswersAsOneThatGaveUp) {
    Board large = LargeBoard();
    std::atomic<bool> stop{true};
    SolveLimits limits;
    limits.stop = &stop;
    SolveResult r = Solver::Solve(large, WaterFor(large), 0, limits);
    EXPECT_TRUE(r.gaveUp);
    EXPECT_FALSE(r.solvable);
    EXPECT_GT(Solver::Solve(large, WaterFor(large), 0, {.maxStates = 2000}).states, 1000u)
        << "the board needs a long search";
}
