#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/board/BoardModel.h"
#include "solver/BoundedSearch.h"
#include "solver/Generator.h"
#include "solver/MoveRules.h"
#include "solver/PatientPlay.h"
#include "solver/Solver.h"
#include "support/ReferenceSolver.h"

using namespace Velloren;

namespace {

// The line is legal move by move, no character drowns, the board empties with the last move,
// and it takes `moves` slides.
void ExpectWinningLine(const solver::Board& start, const solver::Water& water, const solver::SolveResult& r) {
    solver::Board played = start;
    int made = 0;
    for (size_t k = 0; k < r.solution.size(); ++k) {
        ASSERT_TRUE(solver::MoveRules::IsLegal(played, r.solution[k])) << "move " << k;
        const auto outcome = solver::PatientPlay::Play(played, r.solution[k], water, made);
        made += r.solution[k].Slides() ? 1 : 0;
        ASSERT_FALSE(outcome.drowned) << "move " << k;
        EXPECT_EQ(outcome.won, k + 1 == r.solution.size());
    }
    EXPECT_EQ(made, r.moves);
}

}  // namespace

// The bound prunes only boards that cannot win in time, so verdict and minimum are the plain
// search's on every board, won or lost; the probe's line or the breadth-first one replays.
TEST(BoundedSearch, AgreesWithThePlainSearchOnRandomBoards) {
    std::mt19937 rng(11);
    int won = 0, lost = 0;
    for (int i = 0; i < 30; ++i) {
        const int rows = 2 + i % 5;
        SCOPED_TRACE("board " + std::to_string(i) + ", " + std::to_string(rows) + " rows");
        const solver::Board board = solver::Generator::RandomBoard(rng, rows);
        const auto water = BoardModel::WaterAtLevelStart(board);
        const auto want = testsupport::reference::Solve(board, water);
        ASSERT_FALSE(want.gaveUp);
        const auto got = solver::BoundedSearch::Solve(board, water, 0, {}, {});
        ASSERT_FALSE(got.gaveUp);
        EXPECT_EQ(got.solvable, want.solvable);
        EXPECT_EQ(got.moves, want.moves);
        if (got.solvable) ExpectWinningLine(board, water, got);
        (want.solvable ? won : lost) += 1;
    }
    // Both verdicts are held against the plain search.
    EXPECT_GT(won, 5);
    EXPECT_GT(lost, 5);
}

// Where the plain search outgrows its storage, Solve answers from the bounded search: the
// exact minimum from a fraction of the boards; without it, the same bound gives up.
TEST(BoundedSearch, DecidesInSolveWhatThePlainSearchGivesUpOn) {
    std::mt19937 rng(6);
    const solver::Board board = solver::Generator::RandomBoard(rng, 10);
    const auto water = BoardModel::WaterAtLevelStart(board);
    const auto reference = testsupport::reference::Solve(board, water);
    ASSERT_FALSE(reference.gaveUp);
    ASSERT_TRUE(reference.solvable);

    solver::SolveLimits tight;
    tight.everyBoardBytes = size_t{6} << 20;
    tight.maxBytes = size_t{32} << 20;
    tight.boundPastBound = false;
    ASSERT_TRUE(solver::Solver::Solve(board, water, 0, tight).gaveUp);
    tight.boundPastBound = true;
    const auto r = solver::Solver::Solve(board, water, 0, tight);
    EXPECT_FALSE(r.gaveUp);
    EXPECT_TRUE(r.solvable);
    EXPECT_EQ(r.moves, reference.moves);
    EXPECT_LT(r.states, reference.states / 4);
    ExpectWinningLine(board, water, r);
}
