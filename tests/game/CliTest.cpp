#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

// Runs the real program with a script on standard input and a data folder of its own.
testsupport::Outcome RunProgram(std::vector<std::string> args, const std::string& script) {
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
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(
        r.err.find("the game's level files are missing from " + (dir.path() / "nowhere/LevelsData").string()),
        std::string::npos)
        << r.err;
    auto snapshot = nlohmann::json::parse(r.out);
    EXPECT_TRUE(snapshot["store"].empty()) << "nothing stored";
}
