/*
 * Replays the shipped win and drown scripts in the game and plays the same moves on the solver's
 * board model, so that the two can't drift apart. Each test loads a level file, compares the
 * stored script with the text written afresh from a list of moves, then hands script and moves to
 * ReplayAndAgree, which starts the game and compares both after each release. The tests then look
 * at the ending and the stored progress, and stop the game and delete its store before the next
 * level starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "GameFixture.h"
#include "app/SolutionScript.h"
#include "engine/Files.h"
#include "game/board/BoardModel.h"
#include "game/board/LevelFile.h"
#include "game/hazard/VLCharacter.h"
#include "game/hazard/VLWaterLevel.h"
#include "solver/LevelCheck.h"
#include "solver/PatientPlay.h"
#include "solver/Solver.h"

using gametest::GameTest;
using namespace Velloren;

namespace {

const std::filesystem::path kShippedSource = VELLOREN_SOURCE_DIR;

// Every how many shipped levels are replayed; with 1 each script is also held against a
// fresh search.
#ifndef VELLOREN_SHIPPED_STRIDE
#define VELLOREN_SHIPPED_STRIDE 1
#endif
// A stride of 4 replays levels 0, 4, 8 and so on. It must be positive, or the loops below would
// not advance.
constexpr int kStride = VELLOREN_SHIPPED_STRIDE;

// Counts up from Level0 and stops at the first number without a file, so a gap in the numbering
// hides the levels after it.
int ShippedLevelCount() {
    int n = 0;
    while (std::filesystem::exists(kShippedSource / "Assets/Resources/LevelsData" /
                                   ("Level" + std::to_string(n) + ".json")))
        ++n;
    return n;
}

SolutionScript::Level Load(int index) {
    std::string name = "Level" + std::to_string(index) + ".json";
    auto text = engine::Files::ReadText((kShippedSource / "Assets/Resources/LevelsData" / name).string());
    engine::Log log;
    log.SetEchoToStderr(false);
    auto file = LevelFile::Read(text.value_or(""), name, log);
    solver::Board board;
    std::string why;
    // The check short-circuits, so the board is only built from a file that was read. It is EXPECT
    // because ASSERT can't be used in a function that returns a value; after a failure Load still
    // returns.
    EXPECT_TRUE(file && BoardModel::FromLevelFile(*file, board, why)) << name << why;
    return {index, board, BoardModel::WaterAtLevelStart(board), name};
}

// This text goes into the expected script, so changing it makes the comparison with the shipped
// files fail.
std::string Replay(const std::string& script) { return "velloren --headless --script " + script; }

std::string Text(const std::string& script) {
    return engine::Files::ReadText((kShippedSource / script).string()).value_or("");
}

// The moves a script plays: each press, with the move that follows it if any.
std::vector<solver::Move> MovesOf(const std::string& text) {
    std::vector<solver::Move> moves;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        if (word == "#") {
            // Drops the rest of a comment line, so that a "press" or "move" in its prose is not
            // taken for a command.
            std::getline(in, word);
        } else if (word == "press") {
            solver::Move m;
            in >> m.from >> m.row;
            // A press with no move after it keeps from and to equal, which is a move that slides
            // nothing. "press 5 1" then "move 3 1" gives row 1, from 5, to 3; the row of the
            // second command is read and dropped.
            m.to = m.from;
            moves.push_back(m);
        } else if (word == "move") {
            in >> moves.back().to >> word;
        }
    }
    return moves;
}

}  // namespace

class ShippedLevels : public GameTest {
protected:
    // Plays shipped script `script` (of level `s`, whose moves are `moves`) as the program
    // plays it, and holds the model against the game whenever the script waits after a
    // release: the board, the water, and whether a character has drowned.
    void ReplayAndAgree(const SolutionScript::Level& s, const std::string& script,
                        const std::vector<solver::Move>& moves) {
        Start((kShippedSource / "Assets/Resources").string());
        std::string text = Text(script);
        std::string error;
        auto commands = ScriptRunner::Parse(text, *world, error);
        ASSERT_TRUE(commands) << error;
        solver::Board board = s.board;
        int made = 0;
        size_t next = 0;
        bool released = false;
        for (const ScriptCommand& c : *commands) {
            runner->Execute(c);
            if (c.Is("release")) {
                released = true;
                continue;
            }
            // Only the first frames command after a release is a checkpoint; frames run during a
            // drag are passed over.
            if (!released || !c.Is("frames")) continue;
            released = false;
            ASSERT_LT(next, moves.size());
            SCOPED_TRACE("after move " + std::to_string(next + 1));
            auto outcome = solver::PatientPlay::Play(board, moves[next++], s.water, made);
            // Only slides count towards the water. Play above gets the count before this move and
            // Settled below the count after it: the first slide is played with 0 and compared at
            // 1.
            if (moves[next - 1].Slides()) ++made;
            bool drowned = false;
            for (auto* character : world->FindComponents<VLCharacter>())
                drowned = drowned || !character->enabled();
            ASSERT_EQ(drowned, outcome.drowned);
            // Once a character has drowned, water and board are no longer compared.
            if (drowned) continue;
            ASSERT_EQ(VLWaterLevel::Instance->gameObject().position().y, s.water.Settled(made));
            ASSERT_TRUE(BoardModel::FromGrid(grid()).SameAs(board, true));
        }
        // Catches moves that never reached a checkpoint.
        EXPECT_EQ(next, moves.size());
    }
};

TEST_F(ShippedLevels, EveryShippedLevelIsWonByTheSolversScriptAsTheModelSays) {
    int count = ShippedLevelCount();
    // Keeps the test from passing on few or no levels when the files aren't found.
    ASSERT_GE(count, 100);
    for (int i = 0; i < count; i += kStride) {
        SCOPED_TRACE("Level" + std::to_string(i));
        SolutionScript::Level s = Load(i);
        std::string script = "Assets/Solutions/Level" + std::to_string(i) + ".win";
        // The script is the one the solver writes, and says how to replay it.
        std::vector<solver::Move> moves = MovesOf(Text(script));
        // With a larger stride the moves come from the script itself, so the comparison below
        // checks how it is written, not that a search still finds it.
        if (kStride == 1) moves = solver::Solver::Solve(s.board, s.water).solution;
        ASSERT_EQ(Text(script), SolutionScript::Win(s, moves, Replay(script)))
            << "regenerate with: velloren check-levels --solutions Assets/Solutions";
        out.str("");
        ReplayAndAgree(s, script, moves);
        // A failed ASSERT in ReplayAndAgree leaves only that method, so the test has to stop
        // itself.
        if (HasFatalFailure()) return;
        auto lines = out.str();
        ASSERT_FALSE(lines.empty());
        // Starts the search before the final newline to find the last line: in "a\nb\n" it finds
        // the newline at 1 and parses from 2. With a single line rfind gives npos, and adding 1
        // wraps to 0.
        auto last = nlohmann::json::parse(lines.substr(lines.rfind('\n', lines.size() - 2) + 1));
        EXPECT_TRUE(last["won"].get<bool>());
        EXPECT_EQ(last["levelIndex"].get<int>(), i) << "the script sets its own level";
        Play("wait 4");
        // After the last file the next one is missing, which falls back to file 3.
        EXPECT_EQ(world->store().GetInt("LEVELINDEX", 0), i + 1 < count ? i + 1 : 3);
        Stop();
        // Removes the saved progress, so the next level starts without it.
        std::filesystem::remove(root / "data" / "store.db");
    }
}

TEST_F(ShippedLevels, NeedlessMovesDrownACharacterOnEveryShippedLevel) {
    int count = ShippedLevelCount();
    for (int i = 0; i < count; i += kStride) {
        SCOPED_TRACE("Level" + std::to_string(i));
        SolutionScript::Level s = Load(i);
        auto line = solver::LevelCheck::FindDrownLine(s.board, s.water);
        ASSERT_FALSE(line.empty());
        std::string script = "Assets/Solutions/Level" + std::to_string(i) + ".drown";
        ASSERT_EQ(Text(script), SolutionScript::Drown(s, line, Replay(script)))
            << "regenerate with: velloren check-levels --solutions Assets/Solutions";
        ReplayAndAgree(s, script, line);
        if (HasFatalFailure()) return;
        // The expected level is the target for as many moves as the line has, the drowning one
        // included.
        EXPECT_FLOAT_EQ(VLWaterLevel::Instance->waterLevel, s.water.Target(static_cast<int>(line.size())));
        EXPECT_EQ(level().streak, 1) << "nothing was cleared";
        Play("wait 0.75");
        EXPECT_TRUE(LoseShown());
        Play("wait 3.2");
        EXPECT_EQ(level().levelIndex, i) << "the same level again";
        EXPECT_EQ(world->store().GetInt("LEVELINDEX", 0), i);
        // LEVEL runs one ahead of LEVELINDEX: after losing file 0 they hold 1 and 0.
        EXPECT_EQ(world->store().GetInt("LEVEL", 0), i + 1);
        Stop();
        std::filesystem::remove(root / "data" / "store.db");
    }
}
