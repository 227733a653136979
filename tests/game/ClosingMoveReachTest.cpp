#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "game/board/BoardModel.h"
#include "solver/Generator.h"
#include "solver/MoveRules.h"
#include "solver/PatientPlay.h"

using namespace Velloren;
using solver::Board;
using solver::Move;

namespace {

// A slide after which only the slid group moved: nothing floated and no row changed but its own.
bool ReachQuiet(const Board& board, const Move& m) {
    if (!m.Slides() || m.row < 0 || m.row >= board.RowCount() || !solver::MoveRules::IsLegal(board, m))
        return false;
    Board played = board;
    const solver::Resolved r = solver::MoveRules::Play(played, m);
    Board slid = board;
    solver::Row& row = slid.rows[m.row];
    row.Slide(row.GroupAt(m.from), m.to);
    return r.cleared == 0 && r.rowsChanged == (1u << m.row) && played.SameAs(slid, true);
}

}  // namespace

// What the folded search stands on: a closing move plays out alike, frame for frame, after a
// quiet slide in a row outside its reach (the rows its resolution changed or deleted, its own,
// and the rows next to them), and the slide can follow it, from its row's new place, to the
// same board.
TEST(ClosingMoveReach, AQuietSlideOutsideTheReachCanFollowTheMove) {
    std::mt19937 rng(7);
    int exchanged = 0;
    for (int i = 0; i < 40; ++i) {
        const Board board = solver::Generator::RandomBoard(rng, 4 + i % 9);
        if (!solver::MoveRules::Settled(board)) continue;
        const solver::Water water = BoardModel::WaterAtLevelStart(board);
        std::vector<Move> moves;
        solver::MoveRules::Moves(board, moves);
        for (const Move& x : moves) {
            if (ReachQuiet(board, x)) continue;
            Board before = board;
            const solver::MoveOutcome there = solver::PatientPlay::Play(before, x, water, 0);
            const uint32_t read = there.rowsChanged | (1u << x.row);
            const uint32_t reach = read | (read << 1) | (read >> 1);
            for (const Move& q : moves) {
                if (((reach >> q.row) & 1u) || !ReachQuiet(board, q)) continue;
                SCOPED_TRACE(solver::Generator::LevelText(board) + "closing " + std::to_string(x.row) + ":" +
                             std::to_string(x.from) + ">" + std::to_string(x.to) + ", quiet " +
                             std::to_string(q.row) + ":" + std::to_string(q.from) + ">" +
                             std::to_string(q.to));
                Board after = board;
                solver::MoveRules::Play(after, q);
                ASSERT_TRUE(solver::MoveRules::IsLegal(after, x));
                const Board slid = after;
                const solver::MoveOutcome here = solver::PatientPlay::Play(after, x, water, 0);
                EXPECT_EQ(here.rowsChanged, there.rowsChanged);
                EXPECT_EQ(here.cleared, there.cleared);
                EXPECT_EQ(here.endFrame, there.endFrame);
                EXPECT_EQ(here.drowned, there.drowned);
                for (int made : {1, 3, 5})
                    EXPECT_EQ(solver::PatientPlay::DrownFrame(board, x, water, made),
                              solver::PatientPlay::DrownFrame(slid, x, water, made));
                // The rows cleared above the slide's row lifted it as many rows.
                bool follows = false;
                for (int up = 0; up <= there.cleared && !follows; ++up) {
                    const Move later{q.row - up, q.from, q.to};
                    if (!ReachQuiet(before, later)) continue;
                    Board both = before;
                    solver::MoveRules::Play(both, later);
                    follows = both.SameAs(after, true);
                }
                EXPECT_TRUE(follows);
                ++exchanged;
            }
        }
    }
    EXPECT_GT(exchanged, 100) << "the boards drawn put few quiet slides outside a closing move's reach";
}
