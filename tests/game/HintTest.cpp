#include <gtest/gtest.h>

#include <filesystem>

#include "GameFixture.h"
#include "app/SolutionScript.h"
#include "engine/UI.h"
#include "game/board/BoardModel.h"
#include "game/board/VLGrid.h"
#include "game/coins/VLResource.h"
#include "game/hint/VLHint.h"
#include "solver/Solver.h"
#include "support/JsonLines.h"

using gametest::GameTest;
using namespace Velloren;

namespace {

const std::filesystem::path kShipped = std::filesystem::path(VELLOREN_SOURCE_DIR) / "Assets/Resources";

// Time for a move's rows to clear, its coins to land and the water to stop.
constexpr int kRestFrames = 200;

}  // namespace

class Hint : public GameTest {
protected:
    VLHint& hint() { return *VLHint::Instance; }
    int Coins() { return level().coinResource->value; }
    // The snapshot's hint field.
    nlohmann::json Dumped() {
        out.str("");
        Play("dump");
        return testsupport::JsonLines(out.str()).back()["hint"];
    }
    int LinesWith(const std::string& text) {
        int n = 0;
        for (const engine::LogLine& l : capture->lines()) n += l.text.find(text) != std::string::npos;
        return n;
    }
    void Move(const solver::Move& m) {
        Play(SolutionScript::MoveLines(m));
        Play("release");
        Frames(kRestFrames);
    }
};

// A stuck player, two needless moves into a level, buys hint after hint and wins with them.
TEST_F(Hint, FollowingHintsFromTheMiddleOfALevelWinsIt) {
    Start(kShipped.string(), {{"LEVELINDEX", 14}, {"LEVEL", 15}, {"COINS", 1000}});
    SkipTutorial();
    WaitForBoard();
    Move({0, 4, 5});
    Move({0, 0, 1});
    int hints = 0;
    while (!controller().gameIsWon && hints < 12) {
        ASSERT_EQ(level().coinResource->flyingCoins(), 0);
        const int before = Coins();
        Play("hint");
        std::optional<solver::Move> m = hint().shownMove();
        ASSERT_TRUE(m) << "hint " << hints << " shows no move";
        ++hints;
        EXPECT_EQ(Coins(), before - hint().hintCost);
        nlohmann::json field = Dumped();
        EXPECT_EQ(field, (nlohmann::json{{"row", m->row}, {"from", m->from}, {"to", m->to}}));
        // Asked again while it shows: nothing more is spent.
        Play("key H");
        EXPECT_EQ(Coins(), before - hint().hintCost);
        Move(*m);
        if (controller().gameIsWon) break;
        ASSERT_TRUE(controller().enabled()) << "a character drowned following hint " << hints;
        EXPECT_TRUE(Dumped().is_null()) << "the move made ends the hint";
    }
    EXPECT_TRUE(controller().gameIsWon);
    EXPECT_EQ(LinesWith("coins spent"), hints);
}

// Nothing is spent without a move to show: too few coins, a board that can no longer be won,
// a search that gives up (these two with a restart on offer). Each says so in the note.
TEST_F(Hint, OnlyAShownMoveCosts) {
    // One row of three blocks and one of two: five blocks never make a whole row.
    WriteLevel(0, R"({"Items":["0+3+0+1","4+2+1+2","2"]})");
    WriteLevel(1, R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","2"]})");
    // Sixteen blocks, but row 0's one hole only takes a single block and there is none.
    WriteLevel(2, R"({"Items":["0+4+0+1","4+3+0+2","0+5+1+3","6+2+1+4","0+2+2+5","3"]})");
    // Whole rows and a top row that could fill, but the water comes too soon even for a
    // player who never waits for it.
    WriteLevel(3, R"({"Items":["0+3+0+7","3+1+0+7","4+3+0+1","0+3+1+0","4+2+1+5","6+2+1+2","0+1+2+2",)"
                  R"("2+3+2+3","5+3+2+5","3+3+3+2","4"]})");
    struct Case {
        const char* what;
        // The button, or the key.
        const char* ask;
        int levelIndex;
        int coins;
        int maxStates;
        VLHint::State state;
        const char* note;
        nlohmann::json field;
    };
    const Case cases[] = {
        {"too few coins", "tap HintButton", 1, 19, 1000, VLHint::State::NoCoins,
         "costs 20 coins. You have 19", nullptr},
        {"never empties", "tap HintButton", 0, 50, 1000, VLHint::State::Lost,
         "can never be emptied: its 5 blocks do not make whole rows of 8", "lost"},
        {"top row never fills", "tap HintButton", 2, 50, 1000, VLHint::State::Lost,
         "no groups below the top row add up to its free cells", "lost"},
        {"cannot be won", "tap HintButton", 3, 50, 1000, VLHint::State::Lost,
         "can no longer be won in time, even moving without waiting", "lost"},
        {"gives up", "key H", 1, 50, 1, VLHint::State::GaveUp, "gave up", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start({}, {{"LEVELINDEX", c.levelIndex}, {"LEVEL", 4}, {"COINS", c.coins}});
        hint().maxStates = c.maxStates;
        WaitForBoard();
        Play(c.ask);
        EXPECT_EQ(hint().state(), c.state);
        EXPECT_EQ(Coins(), c.coins);
        EXPECT_NE(hint().noteText->text.find(c.note), std::string::npos) << hint().noteText->text;
        EXPECT_EQ(Dumped(), c.field);
        const bool restarts = c.state == VLHint::State::Lost || c.state == VLHint::State::GaveUp;
        EXPECT_EQ(hint().restartButton->activeInHierarchy(), restarts);
        if (!restarts) continue;
        // The restart reloads the level, the coins untouched.
        Play("tap HintRestartButton\nframes 1");
        EXPECT_EQ(LogCount("LOADED LEVEL INDEX " + std::to_string(c.levelIndex)), 2);
        EXPECT_EQ(hint().state(), VLHint::State::Idle);
        EXPECT_EQ(Coins(), c.coins);
    }
}

// Asked for before the level opens or while a move resolves, the hint waits for the board
// to stand still, and answers for the board it then sees.
TEST_F(Hint, AnsweredOnceTheBoardStandsStill) {
    // Won in two moves: row 2's group one column right, then row 1's first group to the edge.
    WriteLevel(0, R"({"Items":["2+3+0+1","5+3+0+1","0+3+1+5","4+4+1+5","0+2+2+1","2+1+2+0","4+4+2+2",)"
                  R"("2+4+3+1","4"]})");
    Start({}, {{"LEVEL", 4}, {"COINS", 40}});
    Play("hint");
    ASSERT_TRUE(hint().shownMove());
    EXPECT_EQ(*hint().shownMove(), (solver::Move{2, 2, 3}));
    Play(SolutionScript::MoveLines(*hint().shownMove()) + "release\nhint");
    ASSERT_TRUE(hint().shownMove());
    EXPECT_EQ(*hint().shownMove(), (solver::Move{1, 2, 0}));
    EXPECT_EQ(LinesWith("coins spent"), 2);
}

// Level 2 after four needless moves: a player who waits for the water has lost, one who
// moves as soon as the board rests has not. The hint shows the quick player's line and says
// so, and the line, each move pressed 45 frames after the release before it, wins.
TEST_F(Hint, APatientPlayerWhoHasLostIsShownTheQuickPlayersWin) {
    Start(kShipped.string(), {{"LEVELINDEX", 1}, {"LEVEL", 2}, {"COINS", 1000}});
    SkipTutorial();
    WaitForBoard();
    for (const solver::Move& m : {solver::Move{0, 0, 1}, {2, 5, 3}, {2, 7, 5}, {1, 4, 2}}) Move(m);
    ASSERT_TRUE(controller().enabled());
    Play("hint");
    ASSERT_EQ(hint().state(), VLHint::State::Shown) << hint().noteText->text;
    EXPECT_NE(hint().noteText->text.find("Only a quick player can still win"), std::string::npos)
        << hint().noteText->text;
    EXPECT_EQ(*hint().shownMove(), (solver::Move{1, 2, 4}));

    const solver::Move line[] = {{1, 2, 4}, {2, 3, 2}, {1, 5, 0}};
    // The player waited for the water; the next move comes before it stops.
    for (size_t i = 0; i < std::size(line); ++i) {
        ASSERT_TRUE(controller().enabled()) << "drowned before move " << i;
        // The release is the last frame of the one before: the press comes 45 frames after it.
        if (i > 0) Frames(44);
        Play(SolutionScript::MoveLines(line[i]));
    }
    Frames(kRestFrames);
    EXPECT_TRUE(controller().gameIsWon);
}

// The same four moves, each pressed a third of a second after the release before it: the
// player does not wait for the water, and is shown a quick player's line as a plain hint.
TEST_F(Hint, APlayerWhoDoesNotWaitForTheWaterIsShownAQuickLine) {
    Start(kShipped.string(), {{"LEVELINDEX", 1}, {"LEVEL", 2}, {"COINS", 1000}});
    SkipTutorial();
    WaitForBoard();
    for (const solver::Move& m : {solver::Move{0, 0, 1}, {2, 5, 3}, {2, 7, 5}, {1, 4, 2}}) {
        Play(SolutionScript::MoveLines(m));
        Frames(20);
    }
    ASSERT_TRUE(controller().enabled());
    Play("hint");
    ASSERT_EQ(hint().state(), VLHint::State::Shown) << hint().noteText->text;
    EXPECT_EQ(hint().noteText->text, "");
    EXPECT_EQ(LinesWith("coins spent"), 1);
}

// The two players' shortest wins differ on these boards, and each wins in the game played as
// its player plays: the patient line waiting for the water after every move, the quick line
// pressing as soon as the board rests.
TEST_F(Hint, EachPlayersShortestWinWinsInTheGame) {
    struct Case {
        const char* text;
        int patientMoves;
        int quickMoves;
    };
    const Case cases[] = {
        {R"({"Items":["1+3+0+3","4+3+0+2","1+1+1+3","2+1+1+5","5+3+1+2","1+4+2+1","5+2+2+5","3+3+3+7",)"
         R"("0+4+4+0","5"]})",
         8, 7},
        // Too slow for the water when every move is awaited.
        {R"({"Items":["0+1+0+7","1+1+0+3","2+2+0+3","6+1+0+6","0+3+1+1","3+2+1+0","6+2+1+1","2+2+2+0",)"
         R"("4+4+2+3","1+2+3+7","3+2+3+3","6+2+3+7","4"]})",
         -1, 9},
        {R"({"Items":["0+4+0+3","4+2+0+5","6+1+0+1","0+1+1+0","1+4+1+2","6+2+1+7","2+2+2+0","4+1+2+4",)"
         R"("5+2+2+7","2+2+3+5","4+3+3+2","4"]})",
         -1, 9},
        {R"({"Items":["1+2+0+5","3+3+0+2","6+1+0+0","1+1+1+4","2+4+1+0","6+2+1+5","0+3+2+0","5+1+2+0",)"
         R"("6+1+2+5","0+4+3+1","5+3+3+3","2+3+4+5","6+2+4+2","1+2+5+6","6"]})",
         9, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteLevel(5, c.text);
        Start({}, {{"LEVELINDEX", 5}, {"LEVEL", 6}});
        WaitForBoard();
        const solver::Board board = BoardModel::FromGrid(*VLGrid::Instance);
        const SolutionScript::Level level{5, board, BoardModel::WaterAtLevelStart(board), "the level"};
        const solver::SolveResult patient = solver::Solver::Solve(level.board, level.water);
        const solver::SolveResult quick = solver::Solver::SolveQuick(
            level.board, level.water, solver::QuickWater::Start(level.water, 0, false));
        EXPECT_EQ(patient.moves, c.patientMoves);
        EXPECT_EQ(quick.moves, c.quickMoves);
        if (patient.solvable) {
            Play(SolutionScript::Write(level, patient.solution, {}));
            EXPECT_TRUE(controller().gameIsWon) << "the patient line";
        }
        Play(SolutionScript::WriteQuick(level, quick.solution, {}));
        EXPECT_TRUE(controller().gameIsWon) << "the quick line";
    }
}
