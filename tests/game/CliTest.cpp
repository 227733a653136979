/*
 * Checks the command line from outside and from within. The first tests start the built program as
 * a child process, feed it a script on standard input and look at its exit status, its snapshots
 * and its error text. The others work in process on a small option table whose actions write into
 * a SampleLine. There Parse acts on each option as it meets it, while Read only gathers the line
 * and leaves the acting to a later Apply.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/OptionTable.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

// Runs the real program with a script on standard input and a data folder of its own.
testsupport::Outcome RunProgram(std::vector<std::string> args, const std::string& script) {
    // Wait returns only after the child has ended, so the folder outlives the program that uses
    // it.
    testsupport::TempDir dir("cli");
    args.insert(args.begin(), VELLOREN_BINARY);
    args.insert(args.end(), {"--data-dir", (dir.path() / "data").string()});
    return testsupport::Child(args, dir.path(), {}, script).Wait();
}

}  // namespace

TEST(Cli, ScriptRunsTheGameAndPrintsOnlySnapshots) {
    auto r = RunProgram({"--headless", "--script", "-", "--seed", "3"},
                        "# a comment\n\nwait 2.5\nset LEVEL 4\ndump\nframes 2\ndump\n");
    EXPECT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        auto j = nlohmann::json::parse(line);  // throws on anything but a snapshot
        // Checked for presence only: an added key passes, a removed or renamed one fails.
        for (const char* k :
             {"t",         "frame",          "scene",       "level",   "levelIndex", "running", "won",
              "resolving", "performedAMove", "selected",    "rows",    "store",      "log",     "streak",
              "progress",  "water",          "characters",  "screens", "sounds",     "pulses",  "events",
              "links",     "coins",          "flyingCoins", "popups"})
            EXPECT_TRUE(j.contains(k)) << k;
        if (count == 0) {
            EXPECT_EQ(j["scene"], "NewScene");
            EXPECT_TRUE(j["running"].get<bool>());
            EXPECT_EQ(j["store"]["LEVEL"], 4);
            EXPECT_FALSE(j["log"].empty());
        } else {
            // 2.5 s at 60 frames a second are 150 frames, and the two of the frames command make
            // 152.
            EXPECT_EQ(j["frame"].get<int>(), 152);
        }
        ++count;
    }
    EXPECT_EQ(count, 2);
}

TEST(Cli, BadScriptsAreRefusedBeforeAnythingRuns) {
    const char* bad[] = {"wait\n",  "wait -1\n",        "frames 1.5\n",    "press 1\n", "jump 3\n",
                         "key Q\n", "set LEVEL many\n", "scene Nowhere\n", "dump now\n"};
    for (const char* script : bad) {
        // The leading dump is valid and would print a snapshot if commands ran as they are read,
        // so empty output shows that the whole script is checked first.
        auto r = RunProgram({"--headless", "--script", "-"}, std::string("dump\n") + script);
        EXPECT_EQ(r.status, 2) << script;
        EXPECT_TRUE(r.out.empty()) << "nothing ran: " << script;
    }
    EXPECT_EQ(RunProgram({"--no-such-option"}, "").status, 2);
}

TEST(Cli, WithoutLevelFilesTheRunFailsSayingWhereTheyAreMissing) {
    testsupport::TempDir dir("cli");
    auto r = RunProgram({"--headless", "--script", "-", "--assets", (dir.path() / "nowhere").string()},
                        "wait 2\ndump\n");
    // Status 1 marks a run that started and failed, 2 input that was refused; here the dump still
    // prints its one snapshot.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(
        r.err.find("the game's level files are missing from " + (dir.path() / "nowhere/LevelsData").string()),
        std::string::npos)
        << r.err;
    auto snapshot = nlohmann::json::parse(r.out);
    EXPECT_TRUE(snapshot["store"].empty()) << "nothing stored";
}

using Velloren::OptionTable;

namespace {

// A small command of the kind both programs build: a switch with a second spelling, two numbers and a
// long-named text option.
struct SampleLine {
    bool quiet = false;
    int count = 0;
    int size = 0;
    std::optional<std::string> destination;
};

// The actions keep references to the fields of line, so line must outlive the table and holds the
// results.
OptionTable SampleTable(SampleLine& line) {
    return OptionTable({
        {.name = "--quiet", .help = "say nothing", .action = OptionTable::Switch(line.quiet), .alias = "-q"},
        {.name = "--count",
         .argument = "N",
         .help = "how many\nof them",
         .action = OptionTable::Whole(line.count, 1, 9),
         .required = true},
        {.name = "--size", .argument = "N", .help = "how big", .action = OptionTable::Whole(line.size, 0, 5)},
        {.name = "--destination-folder",
         .argument = "DIR",
         .help = "where to",
         .action = OptionTable::Text(line.destination)},
    });
}

std::vector<std::string> SampleArgs(std::initializer_list<const char*> words) {
    return {words.begin(), words.end()};
}

}  // namespace

TEST(OptionTable, HelpAndSynopsisShowEveryRowAndNoAlias) {
    SampleLine line;
    OptionTable table = SampleTable(line);
    // Help starts 22 characters in, and its further lines are indented as far. The 24 characters
    // of --destination-folder DIR overrun that column, so two spaces follow them instead of
    // padding.
    EXPECT_EQ(table.Help(),
              "  --quiet             say nothing\n"
              "  --count N           how many\n"
              "                      of them\n"
              "  --size N            how big\n"
              "  --destination-folder DIR  where to\n");
    // Brackets mark what may be left out, so the required --count stands without them.
    EXPECT_EQ(table.Synopsis(), "[--quiet] --count N [--size N] [--destination-folder DIR]");
}

TEST(OptionTable, ParseActsOnEachOptionAsItComes) {
    SampleLine line;
    std::string error;
    ASSERT_TRUE(
        SampleTable(line).Parse(SampleArgs({"-q", "--count", "3", "--destination-folder", "--size"}), error));
    EXPECT_TRUE(line.quiet);
    EXPECT_EQ(line.count, 3);
    EXPECT_EQ(line.destination, "--size") << "a value is taken whatever it looks like";

    // Parse stops at the first mistake on the line: with 0 for --count before --bogus the range is
    // told, the other way round the unknown name.
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {SampleArgs({"--count", "0", "--bogus"}), "--count takes a whole number from 1 to 9, not 0"},
        {SampleArgs({"--bogus", "--count", "0"}), "unknown option --bogus"},
        {SampleArgs({"--count", "x", "--count", "2"}), "--count takes a whole number from 1 to 9, not x"},
        {SampleArgs({"word"}), "unknown option word"},
        {SampleArgs({"--size"}), "--size needs a value"},
    };
    for (const Case& c : cases) {
        SampleLine ignored;
        error.clear();
        EXPECT_FALSE(SampleTable(ignored).Parse(c.args, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(OptionTable, ReadTellsTheLinesMistakesBeforeApplyActsInTheTablesOrder) {
    // Read reports unknown names and missing values without judging the numbers, so --count 0
    // --bogus fails on --bogus here, where Parse would tell the range.
    struct Case {
        std::vector<std::string> args;
        std::string readError;   // empty: the line reads
        std::string applyError;  // empty: every value is taken
    } cases[] = {
        {SampleArgs({"--count", "0", "--bogus"}), "unknown option --bogus", ""},
        {SampleArgs({"--count", "0", "--size"}), "--size needs a value", ""},
        // The table's order, not the line's, says which refusal is told.
        {SampleArgs({"--size", "9", "--count", "0"}), "", "--count takes a whole number from 1 to 9, not 0"},
        // Only the last value of an option counts.
        {SampleArgs({"--count", "x", "--count", "2"}), "", ""},
        {SampleArgs({"--count", "2", "--count", "x"}), "", "--count takes a whole number from 1 to 9, not x"},
    };
    for (const Case& c : cases) {
        SampleLine line;
        OptionTable table = SampleTable(line);
        std::string error;
        auto given = table.Read(c.args, error);
        EXPECT_EQ(given.has_value(), c.readError.empty()) << c.args[0];
        EXPECT_EQ(error, c.readError);
        // Without a read line there is nothing to apply.
        if (!given) continue;
        EXPECT_EQ(table.Apply(*given, error), c.applyError.empty()) << c.args[0];
        if (!c.applyError.empty()) {
            EXPECT_EQ(error, c.applyError);
        }
    }

    SampleLine line;
    OptionTable table = SampleTable(line);
    std::string error;
    // Two words and two values for one option: the words keep their order, and of 4 and 5 only the
    // 5 reaches line.count.
    auto given = table.Read(SampleArgs({"a.json", "--count", "4", "-x", "--count", "5"}), error);
    ASSERT_TRUE(given) << error;
    EXPECT_EQ(given->words, SampleArgs({"a.json", "-x"})) << "what does not start with -- is a word";
    EXPECT_EQ(line.count, 0) << "nothing is acted on before Apply";
    ASSERT_TRUE(table.Apply(*given, error)) << error;
    EXPECT_EQ(line.count, 5);
}

TEST(OptionTable, WholeNumbersAreReadAsTheirTypeReadsThem) {
    // The text must be digits to its end, apart from a minus sign that only the signed type reads:
    // -0 is 0 as an int and refused as unsigned, while -1 falls below the int range of 0 to 100.
    // 4294967295 is the largest uint32_t.
    struct Case {
        const char* text;
        bool asUnsigned;
        bool asInt;
    } cases[] = {
        {"0", true, true},    {"-0", false, true},         {"-1", false, false},
        {"+3", false, false}, {"12abc", false, false},     {"", false, false},
        {" 1", false, false}, {"4294967295", true, false}, {"4294967296", false, false},
    };
    for (const Case& c : cases) {
        uint32_t u = 0;
        int i = 0;
        // An action returns its error text, so an empty string means the value was taken.
        EXPECT_EQ(
            OptionTable::Whole<uint32_t>(0, UINT32_MAX, [&u](uint32_t n) { u = n; })("--n", c.text).empty(),
            c.asUnsigned)
            << c.text;
        EXPECT_EQ(OptionTable::Whole(i, 0, 100)("--n", c.text).empty(), c.asInt) << c.text;
    }
}
