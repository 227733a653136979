#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

struct Result {
    int status;
    std::string out;
};

// Runs the real program with a script on standard input; standard error is dropped.
Result RunProgram(const std::string& args, const std::string& script) {
    // Tests run in parallel processes: each run gets its own folder.
    static int runs = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("velloren-cli-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "script.txt") << script;
    std::string cmd = std::string(VELLOREN_BINARY) + " " + args + " --data-dir " + (dir / "data").string() +
                      " < " + (dir / "script.txt").string() + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int status = pclose(p);
    std::filesystem::remove_all(dir);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace

TEST(Cli, ScriptRunsTheGameAndPrintsOnlySnapshots) {
    auto r = RunProgram("--headless --script - --seed 3",
                        "# a comment\n\nwait 2.5\nset LEVEL 4\ndump\nframes 2\ndump\n");
    EXPECT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        auto j = nlohmann::json::parse(line);  // throws on anything but a snapshot
        for (const char* k :
             {"t", "frame", "scene", "level", "levelIndex", "running", "won", "resolving", "performedAMove",
              "selected", "rows", "store", "log", "streak", "progress", "water", "characters", "screens"})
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
        auto r = RunProgram("--headless --script -", std::string("dump\n") + script);
        EXPECT_EQ(r.status, 2) << script;
        EXPECT_TRUE(r.out.empty()) << "nothing ran: " << script;
    }
    EXPECT_EQ(RunProgram("--no-such-option", "").status, 2);
}
