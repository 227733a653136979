#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// One run: a settings change, then two levels won (a row cleared, the win, the next level
// stored and loaded). Each stage ends with a snapshot, so a killed run shows how far it got. The
// rating prompt comes up every tenth level; it is put away (an error line when it is not up).
const char* const kStages[] = {
    "wait 1.6\ntap RateLaterButton\ntap SettingsButton\nwait 0.6\ntap SoundSwitch\ntap VibrationSwitch\n"
    "tap SettingsCloseButton\nwait 0.6\ndump\n",
    "press 5 1\nmove 3 1\nframes 16\nrelease\nwait 1\ndump\n",
    "wait 3.5\ndump\n",
    "wait 1.6\ntap RateLaterButton\npress 5 1\nmove 3 1\nframes 16\nrelease\nwait 1\ndump\n",
    "wait 3.5\ndump\n",
};
const char* const kStageNames[] = {"before the settings were changed", "before the first row cleared",
                                   "before the first level-up",        "before the second row cleared",
                                   "before the second level-up",       "after the end"};
constexpr int kLevels = 1000;  // more than all the runs together can win
#ifdef __SANITIZE_ADDRESS__
// The sanitized program starts five times slower; a few dozen kills look for its faults.
constexpr int kKills = 40;
#else
constexpr int kKills = 200;
#endif

// The store as the last run left it: checked whole, then read.
struct StoreState {
    std::string check;
    std::map<std::string, long long> values;
};

StoreState ReadStore(const fs::path& file) {
    StoreState s;
    sqlite3* db = nullptr;
    // Read-write, as the game opens it: a journal left by a kill is rolled back first.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        s.check = std::string("cannot open: ") + (db ? sqlite3_errmsg(db) : "?");
        sqlite3_close(db);
        return s;
    }
    auto each = [&](const char* sql, auto row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            s.check = std::string(sql) + ": " + sqlite3_errmsg(db);
            return;
        }
        while (sqlite3_step(st) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
    };
    each("PRAGMA integrity_check", [&](sqlite3_stmt* st) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        s.check += t ? reinterpret_cast<const char*>(t) : "null";
    });
    each("SELECT key, value FROM store", [&](sqlite3_stmt* st) {
        s.values[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
    });
    sqlite3_close(db);
    return s;
}

long long Get(const StoreState& s, const std::string& key, long long fallback) {
    auto it = s.values.find(key);
    return it == s.values.end() ? fallback : it->second;
}

}  // namespace

// The game is killed at random moments of its play, again and again on one data folder; after
// every kill the store must be whole and hold a progress that makes sense.
TEST(Kill, EveryKillLeavesAWholeStoreAndProgressThatBelongsTogether) {
    testsupport::TempDir temp("kill");
    // Short sleeps that are short: the child is looked at every few microseconds.
    prctl(PR_SET_TIMERSLACK, 1UL);
    const fs::path dir = temp.path();
    fs::create_directories(dir / "assets" / "LevelsData");
    const std::string level = R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","2"]})";
    for (int i = 0; i < kLevels; ++i)
        std::ofstream(dir / "assets" / "LevelsData" / ("Level" + std::to_string(i) + ".json")) << level;
    std::string script;
    for (const char* stage : kStages) script += stage;
    const std::vector<std::string> args = {
        VELLOREN_BINARY, "--headless",           "--script", "-", "--assets", (dir / "assets").string(),
        "--data-dir",    (dir / "data").string()};
    const fs::path store = dir / "data" / "store.db";
    const fs::path journal = dir / "data" / "store.db-journal";

    // When each stage ends in a whole run here (a second run: the first also makes the store).
    using Clock = std::chrono::steady_clock;
    auto lines = [&] {
        std::string out = testsupport::ReadFile(dir / "out");
        return static_cast<size_t>(std::count(out.begin(), out.end(), '\n'));
    };
    std::vector<double> stageEnds;
    for (int warm = 0; warm < 2; ++warm) {
        stageEnds.clear();
        fs::remove(dir / "out");  // not the last run's lines
        auto start = Clock::now();
        testsupport::Child child(args, dir, {}, script);
        while (stageEnds.size() < std::size(kStages)) {
            if (lines() > stageEnds.size())
                stageEnds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            else if (Clock::now() - start > std::chrono::seconds(60))
                break;
            else
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        auto whole = child.Wait();
        ASSERT_EQ(whole.status, 0) << whole.err;
        ASSERT_EQ(stageEnds.size(), std::size(kStages));
    }
    ASSERT_EQ(Get(ReadStore(store), "LEVEL", 1), 5) << "each unkilled run wins two levels";

    // Each kill aims at one stage in turn: it waits for the stage to begin, then falls at a
    // random moment of it.
    std::mt19937 random(20240501);
    std::vector<int> reached(std::size(kStageNames), 0);
    long long lastLevel = 5;
    int amidWrites = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        {
            const size_t stage = static_cast<size_t>(kill) % std::size(kStages);
            const double begins = stage == 0 ? 0 : stageEnds[stage - 1];
            std::uniform_real_distribution<double> moment(0.0, stageEnds[stage] - begins);
            fs::remove(dir / "out");
            auto start = Clock::now();
            testsupport::Child child(args, dir, {}, script);
            while (lines() < stage && Clock::now() - start < std::chrono::seconds(60))
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
            // Every other kill falls in the middle of a write to the store: the child is stopped
            // again and again, and killed once it stands inside one (its journal is there).
            bool killed = false;
            if (kill % 2 == 1) {
                auto until = Clock::now() + std::chrono::duration<double>(3 * stageEnds.back());
                std::error_code ec;
                while (!killed && child.running() && Clock::now() < until) {
                    killed = child.KillIfStoppedWhere([&] { return fs::exists(journal, ec); });
                    std::this_thread::sleep_for(std::chrono::microseconds(20));
                }
                amidWrites += killed;
            }
            if (!killed) child.Signal(SIGKILL);
            auto r = child.Wait();
            reached[std::min(reached.size() - 1, lines())]++;
        }
        StoreState s = ReadStore(store);
        ASSERT_EQ(s.check, "ok");
        long long lv = Get(s, "LEVEL", 1), index = Get(s, "LEVELINDEX", 0);
        ASSERT_EQ(lv, index + 1) << "LEVEL and LEVELINDEX are written together";
        ASSERT_GE(lv, lastLevel) << "a stored level-up is never lost";
        lastLevel = lv;
        for (const char* key : {"SettingsSoundFx", "SettingsVibrations"}) {
            long long v = Get(s, key, 1);
            ASSERT_TRUE(v == 0 || v == 1) << key << " = " << v;
        }
        for (const auto& entry : fs::directory_iterator(dir / "data"))
            ASSERT_EQ(entry.path().filename().string().find("damaged"), std::string::npos)
                << "the game never had to move its store aside";
    }
    std::string where;
    for (size_t i = 0; i < reached.size(); ++i)
        where += std::to_string(reached[i]) + " " + kStageNames[i] + "; ";
    where += std::to_string(amidWrites) + " in the middle of a write";
    RecordProperty("kills", where);
    std::printf("kills: %s\n", where.c_str());
    // Every stage of the run had kills in it.
    for (size_t i = 0; i + 1 < reached.size(); ++i) EXPECT_GT(reached[i], 0) << kStageNames[i];
}
