/*
 * Runs the built game program as a child process and checks its level tools from outside, by exit
 * status, standard output and error text. The tests write level files into a temporary asset
 * folder, call solve, check-levels, generate or the headless runner on them, and often feed one
 * tool's output to the next: a generated level is solved, and a solver's script is replayed.
 * Status 0 means success, 1 that the level or the request failed, and 2 that the command line or
 * the script was refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/ChildProcess.h"
#include "support/JsonLines.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Row 0 covers columns 0 to 2 and 4 to 7, so its one gap is column 3. Sliding the single block of
// row 1 from column 5 to 3 lets it rise into the gap, which completes the row of 8 and empties the
// board in one move.
const char* kOneMove = R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","2"]})";

// A separate folder for each test, holding an asset root. The constructor makes the level folder
// up front because WriteLevel opens its file with an ofstream, which creates no folders and would
// fail without a word.
struct Program {
    testsupport::TempDir dir{"tools"};

    Program() { fs::create_directories(dir.path() / "assets" / "LevelsData"); }
    void WriteLevel(int index, const std::string& text) {
        std::ofstream(dir.path() / "assets" / "LevelsData" / ("Level" + std::to_string(index) + ".json"))
            << text;
    }
    std::string Assets() const { return (dir.path() / "assets").string(); }
    // Puts the program's path in front of the arguments, in its own copy of the list, and waits
    // for the child to end. The input is what the child reads as standard input, which a script
    // named "-" comes from.
    testsupport::Outcome Run(std::vector<std::string> args, const std::string& input = {}) {
        args.insert(args.begin(), VELLOREN_BINARY);
        return testsupport::Child(args, dir.path(), {}, input).Wait();
    }
};

}  // namespace

TEST(LevelTools, SolvePrintsOneLineAndWritesAScriptThatWins) {
    Program p;
    p.WriteLevel(0, kOneMove);
    p.WriteLevel(1, kOneMove);
    std::string script = (p.dir.path() / "Level1.win").string();
    auto r = p.Run({"solve", "--level", "1", "--assets", p.Assets(), "--script", script});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(testsupport::JsonLines(r.out).size(), 1u);
    // Compared as raw text, so the order and spacing of the keys are fixed too. The match stops
    // right after "states": because the number of states searched may change with the solver,
    // while the moves and the allowance may not.
    EXPECT_EQ(r.out.rfind(R"({"solvable":true,"moves":1,"movesQuick":1,"allowance":4,"states":)", 0), 0u)
        << r.out;
    EXPECT_NE(r.out.find(R"("solution":[{"row":1,"from":5,"to":3}],"gaveUp":false,"gaveUpQuick":false})"),
              std::string::npos)
        << r.out;

    // The script sets its level and says how to replay it; replayed so, it wins level file 1.
    std::string text = testsupport::ReadFile(script);
    EXPECT_NE(text.find("\nlevel 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("# Replay with: velloren --headless --assets " + p.Assets() + " --script " + script),
              std::string::npos)
        << text;
    // Level files 0 and 1 are identical and the data folder is new, so winning alone would not
    // show which file was played. The level index in the last snapshot does: it is 1 only if the
    // script's own level line took effect.
    auto replay = p.Run({"--headless", "--assets", p.Assets(), "--data-dir", (p.dir.path() / "data").string(),
                         "--script", script});
    ASSERT_EQ(replay.status, 0) << replay.err;
    auto snapshots = testsupport::JsonLines(replay.out);
    ASSERT_FALSE(snapshots.empty());
    EXPECT_TRUE(snapshots.back()["won"].get<bool>());
    EXPECT_EQ(snapshots.back()["levelIndex"], 1);
}

// A level file named by its path is replayed from the asset root it lies in; one outside any
// level folder is no file index the runner's `level` could load.
TEST(LevelTools, ASolvedFileSaysHowToReplayItFromWhereItLies) {
    Program p;
    p.WriteLevel(1, kOneMove);
    std::string script = (p.dir.path() / "Level1.win").string();
    auto r = p.Run(
        {"solve", (p.dir.path() / "assets" / "LevelsData" / "Level1.json").string(), "--script", script});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string text = testsupport::ReadFile(script);
    EXPECT_NE(text.find("\nlevel 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("# Replay with: velloren --headless --assets " + p.Assets() + " --script " + script),
              std::string::npos)
        << text;

    std::ofstream(p.dir.path() / "Level1.json") << kOneMove;
    r = p.Run({"solve", (p.dir.path() / "Level1.json").string(), "--script", script});
    ASSERT_EQ(r.status, 0) << r.err;
    text = testsupport::ReadFile(script);
    // The same script path is written again, so this also shows that the earlier level line is
    // gone. The file name still ends in 1, but outside a LevelsData folder that number must not be
    // taken for an index.
    EXPECT_EQ(text.find("\nlevel "), std::string::npos) << text;
    EXPECT_NE(text.find("as the current level)"), std::string::npos) << text;
}

TEST(LevelTools, SolveSaysPlainlyWhatItCannotDo) {
    Program p;
    // Row 0 holds 3 + 3 blocks and row 1 holds one, 7 in all, one short of a full row. In the
    // overlap file the first group covers columns 0 to 2 and the second starts at 2, so both claim
    // column 2.
    std::ofstream(p.dir.path() / "seven.json") << R"({"Items":["0+3+0+1","4+3+0+2","1+1+1+3","2"]})";
    std::ofstream(p.dir.path() / "overlap.json") << R"({"Items":["0+3+0+1","2+2+0+2","1"]})";
    std::ofstream(p.dir.path() / "text.json") << "no level";

    std::string out = (p.dir.path() / "out.win").string();
    // An unwinnable level still gets its JSON answer on standard output, but no script file.
    // gaveUp must be false: the search ran to its end and proved the level lost, it did not run
    // out of states.
    auto lost = p.Run({"solve", (p.dir.path() / "seven.json").string(), "--script", out});
    EXPECT_EQ(lost.status, 1);
    EXPECT_EQ(testsupport::JsonLines(lost.out).at(0)["solvable"], false);
    EXPECT_NE(lost.err.find("no script written"), std::string::npos) << lost.err;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(testsupport::JsonLines(lost.out).at(0)["gaveUp"], false) << "seven blocks never fill a row";

    auto overlap = p.Run({"solve", (p.dir.path() / "overlap.json").string()});
    EXPECT_EQ(overlap.status, 1);
    EXPECT_TRUE(overlap.out.empty());
    EXPECT_NE(overlap.err.find("covers a cell"), std::string::npos) << overlap.err;
    // Files that are unreadable or absent give 1; command lines that lack a level or a usable
    // value give 2.
    EXPECT_EQ(p.Run({"solve", (p.dir.path() / "text.json").string()}).status, 1);
    EXPECT_EQ(p.Run({"solve", (p.dir.path() / "missing.json").string()}).status, 1);
    EXPECT_EQ(p.Run({"solve"}).status, 2);
    EXPECT_EQ(p.Run({"solve", "--level", "x"}).status, 2);
    EXPECT_EQ(p.Run({"solve", "a.json", "--color"}).status, 2);

    std::ofstream(p.dir.path() / "one.json") << kOneMove;
    // Two states are too few to finish the search, so gaveUp is set. That does not make the run a
    // failure: the status is still 0.
    auto limited = p.Run({"solve", (p.dir.path() / "one.json").string(), "--max-states", "2"});
    EXPECT_EQ(limited.status, 0);
    EXPECT_EQ(testsupport::JsonLines(limited.out).at(0)["gaveUp"], true);
}

TEST(LevelTools, CheckLevelsPrintsATableAndFailsOnAnyBadLevel) {
    Program p;
    p.WriteLevel(0, kOneMove);
    auto good =
        p.Run({"check-levels", "--assets", p.Assets(), "--solutions", (p.dir.path() / "sol").string()});
    EXPECT_EQ(good.status, 0) << good.out << good.err;
    EXPECT_NE(good.out.find("Level0.json"), std::string::npos) << good.out;
    // A move is written as row, old column, new column: r1 5>3 is the slide of the single block in
    // row 1 from column 5 to 3.
    EXPECT_NE(good.out.find("r1 5>3 best"), std::string::npos) << good.out;
    EXPECT_NE(good.out.find("1 of 1 levels pass"), std::string::npos) << good.out;
    EXPECT_TRUE(fs::exists(p.dir.path() / "sol" / "Level0.win"));
    EXPECT_TRUE(fs::exists(p.dir.path() / "sol" / "Level0.drown"));

    // An unwinnable level, a gap in the numbering, and a file that moves before any move.
    p.WriteLevel(1, R"({"Items":["0+3+0+1","4+3+0+2","1+1+1+3","2"]})");
    // The single block in row 1 already stands at column 3, right under the gap in row 0, so it
    // would rise before the player has moved. That is what "not settled" means.
    p.WriteLevel(3, R"({"Items":["0+3+0+1","4+4+0+2","3+1+1+3","2"]})");
    auto bad = p.Run({"check-levels", "--assets", p.Assets()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("FAIL: cannot be won in time"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("Level2.json"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("FAIL: missing"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("FAIL: not settled"), std::string::npos) << bad.out;
    // The total runs up to the highest number found, so the files 0, 1 and 3 count as four levels,
    // with the missing 2 as a failure. Level 0 alone passes.
    EXPECT_NE(bad.out.find("1 of 4 levels pass"), std::string::npos) << bad.out;

    EXPECT_EQ(p.Run({"check-levels", "--assets", (p.dir.path() / "nowhere").string()}).status, 1);
}

TEST(LevelTools, GenerateMakesALevelThatSolvesInTheMovesAsked) {
    Program p;
    auto r = p.Run({"generate", "--seed", "11", "--rows", "5", "--moves", "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Standard output holds nothing but the level, so it can be saved as a file as it is. Solving
    // that file checks the generator's promise separately: 4 must be the least number of moves,
    // not just a number that works.
    std::ofstream(p.dir.path() / "new.json") << r.out;
    auto solved = p.Run({"solve", (p.dir.path() / "new.json").string()});
    ASSERT_EQ(solved.status, 0) << solved.err;
    EXPECT_EQ(testsupport::JsonLines(solved.out).at(0)["moves"], 4);
    EXPECT_EQ(p.Run({"generate", "--seed", "11", "--rows", "5", "--moves", "4"}).out, r.out)
        << "the seed decides";
    EXPECT_EQ(p.Run({"generate"}).status, 2);
    // 17 rows are more than a level may have, so the argument itself is refused with 2. Two rows
    // and 30 moves are valid arguments that no level can meet, hence 1 below, with nothing on
    // standard output that could be saved as a level by mistake.
    EXPECT_EQ(p.Run({"generate", "--seed", "1", "--rows", "17"}).status, 2);

    auto impossible = p.Run({"generate", "--seed", "1", "--rows", "2", "--moves", "30"});
    EXPECT_EQ(impossible.status, 1);
    EXPECT_TRUE(impossible.out.empty());
    EXPECT_NE(impossible.err.find("no level of 2 rows can need 30 moves"), std::string::npos)
        << impossible.err;
    EXPECT_EQ(impossible.err.find("boards tried"), std::string::npos) << "no board is tried";
}

TEST(LevelTools, GenerateBuildsATallLevelBackwardsAndProvesIt) {
    // Sixteen rows, six moves: the tallest board the scene shows, built from its win and proven
    // by the solver, the same from the same seed.
    Program p;
    auto r = p.Run({"generate", "--seed", "8", "--rows", "16", "--moves", "6"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("proven: 6 moves at the least"), std::string::npos) << r.err;
    // The last item is the row count, written as a string like the entries before it.
    EXPECT_EQ(json::parse(r.out)["Items"].back(), "16");
#ifndef __SANITIZE_ADDRESS__
    // The sanitizer build takes many times as long over the same searches: generate's own
    // proof is enough there. Here `solve` proves it again, and the seed decides the level.
    p.WriteLevel(0, r.out);
    auto solved = p.Run({"solve", "--level", "0", "--assets", p.Assets()});
    ASSERT_EQ(solved.status, 0) << solved.err;
    auto answer = testsupport::JsonLines(solved.out).at(0);
    EXPECT_EQ(answer["moves"], 6);
    EXPECT_EQ(answer["gaveUp"], false);
    EXPECT_EQ(p.Run({"generate", "--seed", "8", "--rows", "16", "--moves", "6"}).out, r.out)
        << "the seed decides";
#endif

    // What no board can need is answered at once, before any design is drawn.
    for (const auto& [rows, moves, says] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"1", "1", "no level of 1 row can exist"},
             {"16", "20", "no level of 16 rows can need 20 moves"},
             {"2", "6", "no level of 2 rows can need 6 moves"}}) {
        // Rows and moves are each within range here, so the status is 1 and not 2. The word
        // "design" must be missing from the error text, which shows that the answer came before
        // the search began.
        auto none = p.Run({"generate", "--seed", "1", "--rows", rows, "--moves", moves});
        EXPECT_EQ(none.status, 1);
        EXPECT_TRUE(none.out.empty());
        EXPECT_NE(none.err.find(says), std::string::npos) << none.err;
        EXPECT_EQ(none.err.find("design"), std::string::npos) << "no design is drawn";
    }
}

TEST(LevelTools, CheckLevelsHoldsEachLevelToTheOneTenBeforeUnlessItIsARest) {
    Program p;
    auto hard = p.Run({"generate", "--seed", "1", "--rows", "6", "--moves", "6"});
    ASSERT_EQ(hard.status, 0) << hard.err;
    // This six-move level gets index 0, and the one-move levels at 1 to 9 fill the numbers up to
    // index 10, whose difficulty is measured against index 10 - 10 = 0.
    p.WriteLevel(0, hard.out);
    for (int i = 1; i < 10; ++i) p.WriteLevel(i, kOneMove);
    // The tenth after it needs two moves, and none of its first moves clears a row.
    const std::string easy = R"({"Items":["1+2+0+1","5+3+0+1","5+3+1+1","2"]})";
    // Row 0 covers columns 1 to 2 and 5 to 7, and row 1 holds a group of three. Sliding the pair
    // to column 0 opens columns 2 to 4, and sliding the three to column 2 lets it rise and fill
    // the row: 2 + 3 + 3 = 8.
    p.WriteLevel(10, easy);
    auto climbs = p.Run({"check-levels", "--assets", p.Assets()});
    EXPECT_EQ(climbs.status, 1);
    // The message counts levels from 1, so file index 0 appears as level 1.
    EXPECT_NE(climbs.out.find("FAIL: easier than level 1 ("), std::string::npos) << climbs.out;
    EXPECT_NE(climbs.out.find("10 of 11 levels pass"), std::string::npos) << climbs.out;

    // Cuts off the closing brace and adds the rest key with a new one. The layout is unchanged, so
    // the mark alone turns the failure into a pass.
    p.WriteLevel(10, easy.substr(0, easy.size() - 1) + R"(,"rest":true})");
    auto rests = p.Run({"check-levels", "--assets", p.Assets()});
    EXPECT_EQ(rests.status, 0) << rests.out;
    EXPECT_NE(rests.out.find("rest  ok"), std::string::npos) << rests.out;
}

TEST(LevelTools, TheRunnersLevelCommandPlaysTheFileItNames) {
    Program p;
    p.WriteLevel(0, kOneMove);
    p.WriteLevel(2, R"({"Items":["0+1+0+1","3"]})");
    auto r = p.Run({"--headless", "--assets", p.Assets(), "--data-dir", (p.dir.path() / "data").string(),
                    "--script", "-"},
                   "level 2\nwait 0.1\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The dump at the end of the script makes the last JSON line the state of the level just
    // loaded. The level number is one more than the file index, and the three rows exist in file 2
    // alone.
    auto last = testsupport::JsonLines(r.out).back();
    EXPECT_EQ(last["levelIndex"], 2);
    EXPECT_EQ(last["level"], 3);
    EXPECT_EQ(last["rows"].size(), 3u);
    // A store left half-way through the tutorial sends its first scene back to level 1; the
    // command plays the level it names all the same.
    auto mid = p.Run({"--headless", "--assets", p.Assets(), "--data-dir", (p.dir.path() / "mid").string(),
                      "--script", "-"},
                     "set LEVEL 2\nset LEVELINDEX 0\n");
    ASSERT_EQ(mid.status, 0) << mid.err;
    // Uses the same data folder as the run before, so this start finds the half-finished tutorial
    // in its store. A new folder would leave nothing for the level command to override.
    auto again = p.Run({"--headless", "--assets", p.Assets(), "--data-dir", (p.dir.path() / "mid").string(),
                        "--script", "-"},
                       "level 2\nwait 0.1\ndump\n");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(testsupport::JsonLines(again.out).back()["levelIndex"], 2);
    EXPECT_EQ(testsupport::JsonLines(again.out).back()["level"], 3);
    // The last index the editor takes is the runner's last too.
    p.WriteLevel(2147483646, kOneMove);
    // The level number is index + 1 = 2147483647, the largest value a 32-bit int can hold. One
    // index higher, the sum would overflow, which is why 2147483647 is among the refused ones
    // below.
    auto highest = p.Run({"--headless", "--assets", p.Assets(), "--data-dir",
                          (p.dir.path() / "last").string(), "--script", "-"},
                         "level 2147483646\nwait 0.1\ndump\n");
    ASSERT_EQ(highest.status, 0) << highest.err;
    EXPECT_EQ(testsupport::JsonLines(highest.out).back()["levelIndex"], 2147483646);
    // In order: an index with no file, since 0, 2 and 2147483646 are the ones written; a negative
    // index; a word; no index at all; and one past the last. Each refusal ends the run with 2.
    for (const char* bad : {"level 1\n", "level -1\n", "level two\n", "level\n", "level 2147483647\n"}) {
        auto refused = p.Run({"--headless", "--assets", p.Assets(), "--data-dir",
                              (p.dir.path() / "data").string(), "--script", "-"},
                             bad);
        EXPECT_EQ(refused.status, 2) << bad;
    }
}
