#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Levels.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// One run: a settings change, then two levels won: a row cleared (which wins the level), its
// coins in flight, the 3 s after the win until the reload, the next level loaded. Each stage
// ends with a snapshot, so a killed run shows how far it got. The rating prompt of every
// tenth level is put away (an error line when it is not up).
const char* const kStages[] = {
    "wait 1.6\ntap RateLaterButton\ntap SettingsButton\nwait 0.6\ntap SoundSwitch\ntap VibrationSwitch\n"
    "tap SettingsCloseButton\nwait 0.6\ndump\n",
    "press 5 1\nmove 3 1\nframes 16\nrelease\nframes 30\ndump\n",
    "wait 1\ndump\n",
    "wait 2.4\ndump\n",
    "wait 0.6\ndump\n",
    "wait 1.6\ntap RateLaterButton\npress 5 1\nmove 3 1\nframes 16\nrelease\nframes 30\ndump\n",
    "wait 1\ndump\n",
    "wait 2.4\ndump\n",
    "wait 0.6\ndump\n",
};
const char* const kStageNames[] = {"while the settings changed", "while the first row cleared and won",
                                   "while its coins flew",       "until the first reload",
                                   "around the first level-up",  "while the second row cleared and won",
                                   "while its coins flew",       "until the second reload",
                                   "around the second level-up", "after the end"};
// The level every file holds: one drag clears its one row, which pays 5 coins, and wins.
constexpr int kRowPay = 5;
constexpr int kFirstLevel = 4;     // past the tutorial, which starts again from level 1
constexpr int kLevelFiles = 1000;  // more than all the runs together can win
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

    long long Get(const std::string& key, long long fallback) const {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
};

StoreState ReadStore(const fs::path& file) {
    StoreState s;
    sqlite3* db = nullptr;
    // Read-write, as the game opens it: what a kill left of a write is rolled back first.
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

// Whether a program is inside a write transaction of the store: SQLite's write-ahead log is
// written only under an exclusive lock on one byte of its shared-memory file.
bool Writing(const fs::path& shm) {
    constexpr off_t kWriteLockByte = 120;  // the first of the log's lock bytes
    int fd = open(shm.c_str(), O_RDWR);
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kWriteLockByte;
    lock.l_len = 1;
    bool held = fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    close(fd);
    return held;
}

}  // namespace

// The game is killed at random moments of its play, again and again on one data folder; after
// every kill the store must be whole and hold progress and coins that make sense.
TEST(Kill, EveryKillLeavesAWholeStoreWithProgressAndCoinsThatBelongTogether) {
    testsupport::TempDir temp("kill");
    // Short sleeps that are short: the child is looked at every few microseconds.
    prctl(PR_SET_TIMERSLACK, 1UL);
    const fs::path dir = temp.path();
    fs::create_directories(dir / "assets" / "LevelsData");
    for (int i = 0; i < kLevelFiles; ++i)
        std::ofstream(dir / "assets" / "LevelsData" / ("Level" + std::to_string(i) + ".json"))
            << testlevels::kOneMoveWin;
    std::string script;
    for (const char* stage : kStages) script += stage;
    const std::vector<std::string> args = {
        VELLOREN_BINARY, "--headless",           "--script", "-", "--assets", (dir / "assets").string(),
        "--data-dir",    (dir / "data").string()};
    const fs::path store = dir / "data" / "store.db";
    const fs::path shm = dir / "data" / "store.db-shm";
    using Clock = std::chrono::steady_clock;
    auto lines = [&] {
        std::string out = testsupport::ReadFile(dir / "out");
        return static_cast<size_t>(std::count(out.begin(), out.end(), '\n'));
    };
    auto setup = testsupport::Child(args, dir, {},
                                    "set LEVELINDEX " + std::to_string(kFirstLevel - 1) + "\nset LEVEL " +
                                        std::to_string(kFirstLevel) + "\n")
                     .Wait();
    ASSERT_EQ(setup.status, 0) << setup.err;

    // When each stage ends in a whole run here (the second of two).
    std::vector<double> stageEnds;
    for (int warm = 0; warm < 2; ++warm) {
        stageEnds.clear();
        fs::remove(dir / "out");  // not the last run's lines
        auto start = Clock::now();
        testsupport::Child child(args, dir, {}, script);
        while (stageEnds.size() < std::size(kStages) && Clock::now() - start < std::chrono::seconds(60)) {
            if (lines() > stageEnds.size())
                stageEnds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            else
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        auto whole = child.Wait();
        ASSERT_EQ(whole.status, 0) << whole.err;
        ASSERT_EQ(stageEnds.size(), std::size(kStages));
    }
    StoreState warm = ReadStore(store);
    ASSERT_EQ(warm.Get("LEVEL", 1), kFirstLevel + 4) << "each unkilled run wins two levels";
    ASSERT_EQ(warm.Get("COINS", 0), 4 * kRowPay) << "and lands the coins of two rows";

    // Each kill aims at one stage in turn: it waits for the stage to begin, then falls at a
    // random moment of it, or, every other kill, at the first write to the store after it.
    std::mt19937 random(20240501);
    std::vector<int> reached(std::size(kStageNames), 0);
    long long lastLevel = warm.Get("LEVEL", 1);
    int amidWrites = 0;
    long long lastPaid = warm.Get("COINS", 0) + warm.Get("COINSPENDING", 0);
    nlohmann::json lastSnapshot;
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
            // The child is stopped again and again, and killed once it stands inside a write.
            bool killed = false;
            if (kill % 2 == 1) {
                auto until = Clock::now() + std::chrono::duration<double>(3 * stageEnds.back());
                while (!killed && child.running() && Clock::now() < until) {
                    killed = child.KillIfStoppedWhere([&] { return Writing(shm); });
                    std::this_thread::sleep_for(std::chrono::microseconds(20));
                }
                amidWrites += killed;
            }
            if (!killed) child.Signal(SIGKILL);
            auto r = child.Wait();
            reached[std::min(reached.size() - 1, lines())]++;
            // Each coin is worth one here (a streak of one): whatever is shown or in the air
            // was stored before it was shown. The last whole line is what the kill left.
            lastSnapshot = nullptr;
            std::istringstream out(r.out);
            for (std::string line; std::getline(out, line) && !out.eof();) {
                lastSnapshot = nlohmann::json::parse(line);
                const auto& stored = lastSnapshot["store"];
                ASSERT_GE(stored.value("COINS", 0) + stored.value("COINSPENDING", 0),
                          lastSnapshot["coins"]["value"].get<long long>() +
                              lastSnapshot["flyingCoins"].get<long long>())
                    << "a row's coins are stored before they fly: " << line.substr(0, 200);
                ASSERT_EQ(stored.value("COINS", 0) + stored.value("COINSPENDING", 0),
                          kRowPay * (stored.value("LEVEL", 1) - kFirstLevel))
                    << "the row that wins is paid with the level stored: " << line.substr(0, 200);
            }
        }
        StoreState s = ReadStore(store);
        ASSERT_EQ(s.check, "ok");
        const long long level = s.Get("LEVEL", 1), index = s.Get("LEVELINDEX", 0);
        ASSERT_EQ(level, index + 1) << "LEVEL and LEVELINDEX are written together";
        ASSERT_GE(level, lastLevel) << "a stored level-up is never lost";
        lastLevel = level;
        for (const char* key : {"SettingsSoundFx", "SettingsVibrations"}) {
            long long v = s.Get(key, 1);
            ASSERT_TRUE(v == 0 || v == 1) << key << " = " << v;
        }
        // Every row cleared paid its coins into the store, landed or still to land: what the
        // last snapshot before the kill showed as stored is there still, and nothing is spent.
        const long long coins = s.Get("COINS", 0), pending = s.Get("COINSPENDING", 0);
        ASSERT_GE(coins + pending, lastPaid) << coins << " landed, " << pending << " to land";
        lastPaid = coins + pending;
        if (!lastSnapshot.is_null()) {
            const auto& shown = lastSnapshot["store"];
            ASSERT_GE(level, shown.value("LEVEL", 1));
            ASSERT_GE(coins + pending, shown.value("COINS", 0) + shown.value("COINSPENDING", 0));
            ASSERT_LE(lastSnapshot["coins"]["value"].get<long long>(), shown.value("COINS", 0))
                << "the balance shown never runs ahead of the stored one";
        }
        ASSERT_EQ(s.Get("COINSTOTAL", 0), coins) << "every landed coin counts in the total";
        // A row pays its five coins into the pending amount at once, and each coin that lands
        // moves its own share over: the sum grows by whole rows, never by a coin paid twice.
        // The one row of a level wins it, in the write that stores the next level: however
        // soon after the win the run was killed, no level is paid twice or won unpaid.
        ASSERT_EQ(coins + pending, kRowPay * (level - kFirstLevel))
            << coins << " landed, " << pending << " to land at level " << level;
        for (const auto& entry : fs::directory_iterator(dir / "data"))
            ASSERT_EQ(entry.path().filename().string().find("damaged"), std::string::npos)
                << "the game never had to move its store aside";
    }
    // A last run starts on what the last kill left, lands what was still to land and plays on.
    fs::remove(dir / "out");
    auto last = testsupport::Child(args, dir, {}, script).Wait();
    ASSERT_EQ(last.status, 0) << last.err;
    StoreState end = ReadStore(store);
    EXPECT_EQ(end.Get("COINSPENDING", 0), 0);
    EXPECT_EQ(end.Get("COINSTOTAL", 0), end.Get("COINS", 0));
    EXPECT_GE(end.Get("COINS", 0), lastPaid);
    EXPECT_EQ(end.Get("COINS", 0), kRowPay * (end.Get("LEVEL", 1) - kFirstLevel));

    std::string where;
    for (size_t i = 0; i < reached.size(); ++i)
        where += std::to_string(reached[i]) + " " + kStageNames[i] + "; ";
    where += std::to_string(amidWrites) + " in the middle of a write";
    RecordProperty("kills", where);
    std::printf("kills: %s\n", where.c_str());
    for (size_t i = 0; i + 1 < reached.size(); ++i) EXPECT_GT(reached[i], 0) << kStageNames[i];
}
