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

// Twelve rows of single blocks with a gap each: a search that meets very many boards.
Board LargeBoard() {
    Board b(12);
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 8; ++c)
            if (c != (r * 3) % 8) b.Add(r, c, 1, (r + c) % 6);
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
