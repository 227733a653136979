#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "GameFixture.h"
#include "app/SolutionScript.h"
#include "game/board/BoardModel.h"
#include "game/board/LevelFile.h"
#include "game/hazard/VLCharacter.h"
#include "game/hazard/VLWaterLevel.h"
#include "solver/Generator.h"
#include "solver/LevelCheck.h"
#include "solver/MoveRules.h"
#include "solver/PatientPlay.h"
#include "solver/Solver.h"

// Random boards per test; the sanitizer build plays fewer.
#ifndef VELLOREN_AGREEMENT_BOARDS
#define VELLOREN_AGREEMENT_BOARDS 300
#endif

using gametest::GameTest;
using namespace Velloren;

namespace {

const std::filesystem::path kSource = VELLOREN_SOURCE_DIR;

// Groups anywhere in their rows, hanging or not, rows full or not: boards a level file can
// hold but no level should, so that the first release has much to settle.
solver::Board LooseBoard(std::mt19937& rng, int rows) {
    auto draw = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    solver::Board board(rows);
    for (int r = 0; r < rows; ++r) {
        int column = draw(0, 3);
        while (column < BoardRules::kColumns) {
            int width = std::min(draw(1, 4), BoardRules::kColumns - column);
            board.Add(r, column, width, draw(0, 7));
            column += width + (draw(0, 2) == 0 ? 0 : draw(1, 3));
        }
    }
    return board;
}

// A random move, more often one that clears a row when there is one: clearing moves keep a
// board alive at the edge of its water, where the verdicts are close.
solver::Move Pick(std::mt19937& rng, const solver::Board& board, const std::vector<solver::Move>& moves) {
    std::vector<solver::Move> clearing;
    for (const solver::Move& m : moves) {
        solver::Board copy = board;
        if (solver::MoveRules::Play(copy, m).cleared > 0) clearing.push_back(m);
    }
    const auto& from =
        !clearing.empty() && std::uniform_int_distribution<int>(0, 9)(rng) < 7 ? clearing : moves;
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
}

}  // namespace

class ModelAgreement : public GameTest {
protected:
    // Plays level text `text` from file 0 through the real game, `moves` chosen one by one by
    // `choose` from the model's moves, each like a patient player, and holds the model against
    // the game after every move: the board, the water, when the resolution ends, and whether
    // and in which frame a character drowns. `riseSpeed` 0 keeps the scene's water.
    template <class Choose>
    void Agree(const std::string& text, Choose choose, int maxMoves, float riseSpeed = 0) {
        WriteLevel(0, text);
        // File 0 at level 1 each time, though the last board's win stored the next level.
        Start({}, {{"LEVELINDEX", 0}, {"LEVEL", 1}});
        auto& water = *VLWaterLevel::Instance;
        if (riseSpeed > 0) water.riseSpeed = riseSpeed;

        engine::Log log;
        log.SetEchoToStderr(false);
        auto file = LevelFile::Read(text, "Level0", log);
        ASSERT_TRUE(file);
        solver::Board board;
        std::string why;
        ASSERT_TRUE(BoardModel::FromLevelFile(*file, board, why)) << why;
        solver::Water::Params params = solver::Water::GameParams(board.RowCount());
        params.riseSpeed = water.riseSpeed;
        solver::Water model = solver::Water::AtLevelStart(params, board);

        Frames(SolutionScript::StartFrames({0, board, model, "Level0.json"}));
        ASSERT_EQ(water.gameObject().position().y, model.Settled(0))
            << "the water at rest before the first move";
        ASSERT_TRUE(BoardModel::FromGrid(grid()).SameAs(board, true));

        int made = 0;
        for (int step = 0; step < maxMoves; ++step) {
            std::vector<solver::Move> moves;
            solver::MoveRules::Moves(board, moves);
            if (moves.empty()) break;
            solver::Move m = choose(board, moves, step);
            std::string what = "move " + std::to_string(step + 1) + " " + solver::LevelCheck::Describe(m) +
                               " on\n" + board.Describe();
            SCOPED_TRACE(what);
            int low = board.LowestPopulatedRow();
            if (m.Slides() && low >= 0 && model.Drowns(static_cast<float>(low), model.Settled(made + 1)))
                ++watched_;
            int drownFrame = solver::PatientPlay::DrownFrame(board, m, model, made);
            solver::MoveOutcome outcome = solver::PatientPlay::Play(board, m, model, made);
            if (m.Slides()) ++made;
            ASSERT_EQ(outcome.drowned, drownFrame >= 0) << "the verdict and its frame agree";

            // Drowned before a row that would have saved it cleared.
            if (outcome.drowned && (board.Empty() || model.AliveAtRest(board, made))) ++raced_;
            Play(SolutionScript::MoveLines(m));  // ends with the frame of the release, frame 0
            if (outcome.drowned) {
                if (drownFrame > 0) {
                    Frames(drownFrame - 1);
                    ASSERT_FALSE(Drowned()) << "alive in frame " << drownFrame - 1;
                    Frames(1);
                }
                ASSERT_TRUE(Drowned()) << "drowned in frame " << drownFrame;
                ++drowned_;
                return;
            }
            Frames(outcome.endFrame - 1);
            ASSERT_TRUE(controller().finishingAMove || outcome.endFrame <= 1)
                << "still resolving in frame " << outcome.endFrame - 1;
            Frames(1);
            ASSERT_FALSE(controller().finishingAMove) << "resolved in frame " << outcome.endFrame;
            Frames(outcome.restFrames - outcome.endFrame + SolutionScript::kMargin);
            ASSERT_FALSE(Drowned());
            ASSERT_EQ(water.gameObject().position().y, model.Settled(made));
            ASSERT_EQ(controller().gameIsWon, outcome.won);
            solver::Board live = BoardModel::FromGrid(grid());
            ASSERT_TRUE(live.SameAs(board, true)) << "game:\n" << live.Describe();
            if (outcome.won) {
                ++won_;
                return;
            }
        }
    }

    // Random boards of 2 to 12 rows, a third of them loose, played with random moves that
    // clear rows more often than not, the water rising at `speed(rng)` (0: the scene's).
    template <class Speed>
    void RandomBoards(uint32_t seed, Speed speed) {
        std::mt19937 rng(seed);
        auto random = [&](const solver::Board& board, const std::vector<solver::Move>& moves, int) {
            return Pick(rng, board, moves);
        };
        for (int i = 0; i < VELLOREN_AGREEMENT_BOARDS; ++i) {
            int rows = std::uniform_int_distribution<int>(2, 12)(rng);
            float rise = speed(rng);
            solver::Board board =
                i % 3 == 2 ? LooseBoard(rng, rows) : solver::Generator::RandomBoard(rng, rows);
            std::string text = solver::Generator::LevelText(board);
            SCOPED_TRACE("board " + std::to_string(i) + " at " + std::to_string(rise) + ": " + text);
            Agree(text, random, 7, rise);
            if (HasFatalFailure()) return;
        }
    }

    bool Drowned() {
        for (auto* c : world->FindComponents<VLCharacter>())
            if (!c->enabled()) return true;
        return false;
    }

    int won_ = 0;
    int drowned_ = 0;
    int raced_ = 0;
    int watched_ = 0;
};

TEST_F(ModelAgreement, RandomBoardsAndMovesPlayAsTheGamePlaysThem) {
    RandomBoards(20240611, [](std::mt19937&) { return 0.0f; });
    std::printf("%d boards: %d won, %d drowned\n", VELLOREN_AGREEMENT_BOARDS, won_, drowned_);
}

// Faster water makes the race between a clearing row and the surface common: a character
// drowns in the frames before the row that would have saved it clears.
TEST_F(ModelAgreement, FastWaterDrownsInTheFrameTheModelSays) {
    RandomBoards(777,
                 [](std::mt19937& rng) { return std::uniform_real_distribution<float>(0.8f, 3.0f)(rng); });
    std::printf("%d boards: %d won, %d drowned, %d of them mid-move; %d watched\n", VELLOREN_AGREEMENT_BOARDS,
                won_, drowned_, raced_, watched_);
}

// Boards at the edge of their water: four needless moves, then one that lifts the lowest
// row. Swept over water speeds, the surface passes the drowning line in each of the frames
// around the lift, so the verdict turns on the frame: the model must name the game's.
TEST_F(ModelAgreement, ALiftInTheLastFramesSavesOnlyInTime) {
    struct Case {
        const char* what;
        std::string level;
        std::vector<solver::Move> line;
        float slowest, fastest;
    };
    std::string stacks;
    for (int r = 1; r < 6; ++r)
        stacks += "\"0+1+" + std::to_string(r) + "+1\",\"3+1+" + std::to_string(r) + "+2\",";
    const Case cases[] = {
        {"a cleared row shifts the lowest row up",
         R"({"Items":["0+3+0+1","4+4+0+2","0+2+1+3","5+1+1+4","0+1+2+5","3"]})",
         {{2, 0, 1}, {2, 1, 0}, {2, 0, 1}, {2, 1, 0}, {1, 5, 3}},
         1.4f,
         4.4f},
        {"the lowest row's only group floats under a resting one after the dragged group rose six rows",
         R"({"Items":["0+1+0+1","3+1+0+2","6+1+0+3",)" + stacks + R"("0+1+6+4","3+1+6+5","0+1+7+6","8"]})",
         {{0, 6, 7}, {0, 7, 6}, {0, 6, 7}, {0, 7, 6}, {6, 0, 1}},
         1.4f,
         3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto scripted = [&](const solver::Board&, const std::vector<solver::Move>&, int step) {
            return c.line[step];
        };
        int saved = 0, drowned = 0;
        // As many speeds as random boards, give or take: enough to hit every frame around the lift.
        const int speeds = std::max(20, VELLOREN_AGREEMENT_BOARDS * 3 / 5);
        for (int i = 0; i < speeds; ++i) {
            float speed =
                c.slowest + (c.fastest - c.slowest) * static_cast<float>(i) / static_cast<float>(speeds - 1);
            SCOPED_TRACE("water at " + std::to_string(speed));
            int drownedBefore = drowned_;
            Agree(c.level, scripted, 5, speed);
            if (HasFatalFailure()) return;
            (drowned_ == drownedBefore ? saved : drowned) += 1;
        }
        EXPECT_GT(saved, 0) << "slower water: the lift comes in time";
        EXPECT_GT(drowned, 0) << "faster water: it comes too late";
    }
}

// A hint is the first move of a shortest win from the board as it stands: built from the
// live board and water after moves of the player's own, it leads to a win.
TEST_F(ModelAgreement, AShortestWinFromTheLiveBoardWins) {
    const std::string level =
        R"({"Items":["1+1+0+2","2+3+0+1","5+1+0+6","7+1+0+3","1+4+1+3","5+2+1+6","7+1+1+0","0+4+2+5","4+1+2+0",)"
        R"("6+2+2+4","1+1+3+4","2+3+3+5","6+1+3+2","0+4+4+6","4+2+4+3","6+1+4+0","5"]})";
    WriteLevel(0, level);
    Start();
    engine::Log log;
    log.SetEchoToStderr(false);
    solver::Board start;
    std::string why;
    ASSERT_TRUE(BoardModel::FromLevelFile(*LevelFile::Read(level, "Level0", log), start, why));
    solver::Water startWater = BoardModel::WaterAtLevelStart(start);
    Frames(SolutionScript::StartFrames({0, start, startWater, "Level0.json"}));

    // Moves of the player's own, then a hint at a time: each move waits until the board and
    // the water rest.
    auto play = [&](const solver::Board& board, const solver::Water& water, int made, const solver::Move& m) {
        solver::Board copy = board;
        auto outcome = solver::PatientPlay::Play(copy, m, water, made);
        Play(SolutionScript::MoveLines(m));
        Frames(outcome.restFrames + SolutionScript::kMargin);
        return outcome;
    };
    play(start, startWater, 0, {0, 1, 0});  // needless
    ASSERT_TRUE(BoardModel::AtRest(grid()));
    bool won = false;
    for (int hints = 0; hints < 10 && !won; ++hints) {
        solver::Board board = BoardModel::FromGrid(grid());
        solver::Water water = BoardModel::WaterFromScene(*VLWaterLevel::Instance, board.RowCount());
        auto r = solver::Solver::Solve(board, water);
        ASSERT_TRUE(r.solvable) << board.Describe();
        won = play(board, water, 0, r.solution.front()).won;
        ASSERT_FALSE(Drowned());
        ASSERT_TRUE(BoardModel::AtRest(grid()));
    }
    EXPECT_TRUE(won);
    EXPECT_TRUE(controller().gameIsWon);
}
