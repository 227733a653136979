#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "solver/Generator.h"
#include "solver/MoveRules.h"
#include "solver/Timeline.h"
#include "solver/Timing.h"
#include "support/ReferenceResolution.h"

using namespace Velloren;
using solver::Board;
using solver::Move;

namespace {

// Rows of random groups with gaps, filed in any order, some marked, some rows empty or full,
// so that a release may float many groups, chain clears and meet marked groups: boards no
// search reaches at rest, but the resolution's every step runs on them.
Board UnrulyBoard(std::mt19937& rng, int rows) {
    Board board(rows);
    for (solver::Row& row : board.rows) {
        if (rng() % 6 == 0) continue;
        std::vector<solver::Group> groups;
        for (int column = static_cast<int>(rng() % 2); column < BoardRules::kColumns;) {
            const int width = 1 + static_cast<int>(rng() % std::min(4, BoardRules::kColumns - column));
            solver::Group g;
            g.column = static_cast<int8_t>(column);
            g.width = static_cast<int8_t>(width);
            g.marked = rng() % 7 == 0;
            g.color = static_cast<int>(rng() % 5);
            groups.push_back(g);
            column += width + static_cast<int>(rng() % 3 == 0 ? 1 + rng() % 2 : 0);
        }
        std::shuffle(groups.begin(), groups.end(), rng);
        for (const solver::Group& g : groups) row.Append(g);
    }
    return board;
}

}  // namespace

// The resolution looks only at rows where something can have changed; the resolution that
// looks at every row in every pass is the oracle. The board left (to the last mark and list
// place), the rows cleared, the end frame, the rows changed and what the characters see in
// every frame must be the oracle's, with and without frames recorded, on boards at rest (and
// the boards their moves lead to) as on unruly ones.
TEST(MoveRules, TheResolutionPlaysEveryReleaseAsTheOneThatLooksAtEveryRow) {
    std::mt19937 rng(11);
    std::vector<Move> moves;
    solver::Timeline timeline, oracleTimeline;
    const solver::Timing& timing = solver::Timing::Game();
    int plays = 0, cleared = 0;
    for (int i = 0; i < 600; ++i) {
        const int rows = 2 + i % 15;
        Board board = i % 2 ? UnrulyBoard(rng, rows) : solver::Generator::RandomBoard(rng, rows);
        // A few moves deep from each, so that boards after clears with empty rows below come up.
        for (int step = 0; step < 4 && !board.Empty(); ++step) {
            solver::MoveRules::Moves(board, moves);
            if (moves.empty()) break;
            for (const Move& m : moves) {
                Board oracle = board;
                const solver::Resolved want =
                    testsupport::reference::PlayAsFirstWritten(oracle, m, &oracleTimeline);
                for (solver::Timeline* recorded : {static_cast<solver::Timeline*>(nullptr), &timeline}) {
                    Board played = board;
                    const solver::Resolved got = solver::MoveRules::Play(played, m, recorded);
                    const std::string what = board.Describe() + std::to_string(m.row) + " " +
                                             std::to_string(m.from) + " " + std::to_string(m.to) +
                                             (recorded ? " timed" : "");
                    ASSERT_TRUE(played.SameAs(oracle, true)) << what << "\n" << played.Describe();
                    ASSERT_EQ(got.cleared, want.cleared) << what;
                    ASSERT_EQ(got.endFrame, want.endFrame) << what;
                    ASSERT_EQ(got.rowsChanged, want.rowsChanged) << what;
                }
                ASSERT_EQ(timeline.endFrame(), oracleTimeline.endFrame());
                for (int f = 0; f <= want.endFrame + 3; ++f)
                    ASSERT_EQ(timeline.SeenLocalY(f, timing), oracleTimeline.SeenLocalY(f, timing))
                        << board.Describe() << "frame " << f;
                ++plays;
                cleared += want.cleared;
            }
            solver::MoveRules::Play(board, moves[rng() % moves.size()]);
        }
    }
    // The boards drawn exercise clears, not only rises.
    EXPECT_GT(cleared, plays / 20);
}
