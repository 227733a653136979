/*
 * Runs SqliteStore against real files that are sound, damaged, locked, full, read-only or out of
 * range. A test prepares the file through the store or a raw SQLite connection, opens a store on
 * it, and compares three views: what the store answers, what the file holds and what was logged.
 * Writes that cannot land stay readable in the store and wait until a flush, a frame of the World
 * or a later write gets them through. The inner scopes matter, since closing the store is its last
 * chance to save and the point where it names what was lost.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/desktop/SqliteStore.h"
#include "support/ChildProcess.h"
#include "support/Disk.h"
#include "support/StoreFile.h"
#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary folder and a silent log. Stores are locals of the test bodies,
// so they are closed before the log they write to and the folder they live in go away.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { log.SetEchoToStderr(false); }
    std::string Path() const { return (dir / "store.db").string(); }

    testsupport::TempDir temp{"store"};
    // Set from temp, which therefore has to be declared first. Several tests empty and remake this
    // folder between rounds.
    fs::path dir = temp.path();
    Log log;
};

}  // namespace

TEST_F(StoreTest, KeepsValuesAcrossReopenAndReadsDefaults) {
    {
        auto s = SqliteStore::Open(Path(), log);
        EXPECT_EQ(s->GetInt("LEVEL", 1), 1);
        s->SetInt("LEVEL", 6);
        s->SetInt("LEVELINDEX", -5);
        s->SetInt("LEVEL", 7);
        // Keys are data, whatever they contain: a key pasted into the SQL text would end the
        // string at its first quote and break the statement.
        s->SetInt("it's \"quoted\"; DROP TABLE store;--", 3);
    }
    auto s = SqliteStore::Open(Path(), log);
    EXPECT_EQ(s->GetInt("LEVEL", 1), 7);
    EXPECT_EQ(s->GetInt("LEVELINDEX", 0), -5);
    EXPECT_EQ(s->GetInt("it's \"quoted\"; DROP TABLE store;--", 0), 3);
    EXPECT_FALSE(s->HasKey("Missing"));
    s->DeleteKey("LEVEL");
    // The first store is still open here, so the deletion must already be committed and not merely
    // waiting for the close.
    EXPECT_EQ(SqliteStore::Open(Path(), log)->GetInt("LEVEL", 42), 42);
}

TEST_F(StoreTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    {
        std::ofstream f(Path(), std::ios::binary);
        // The text lacks SQLite's file header, so the file cannot be opened as a database, unlike
        // an empty one, which SQLite accepts as new.
        f << "this is not a database, just bytes where one should be. ";
        for (int i = 0; i < 200; ++i) f << "garbage ";
    }
    LogCapture capture(log);
    auto s = SqliteStore::Open(Path(), log);
    ASSERT_FALSE(s->movedAside().empty());
    EXPECT_TRUE(fs::exists(s->movedAside())) << "the old file is kept for recovery";
    bool sawError = false;
    for (auto& l : capture.lines()) sawError = sawError || l.level == LogLevel::Error;
    EXPECT_TRUE(sawError);
    s->SetInt("LEVEL", 3);
    // Reading through a second store shows that the replacement took over the original path and is
    // not held in memory only.
    EXPECT_EQ(SqliteStore::Open(Path(), log)->GetInt("LEVEL", 1), 3);
}

TEST_F(StoreTest, UnusableLocationStillWorksInMemory) {
    fs::create_directories(dir / "store.db");  // a folder where the file should be
    LogCapture capture(log);
    auto s = SqliteStore::Open(Path(), log);
    // Nothing can be saved here, yet a set followed by a get has to agree for as long as the store
    // lives.
    s->SetInt("LEVEL", 2);
    EXPECT_EQ(s->GetInt("LEVEL", 1), 2);
    EXPECT_FALSE(capture.lines().empty());
}

TEST_F(StoreTest, AFileThatReadsButTakesNoWriteHandsItsValuesToAFreshStore) {
    // Runs statements over a connection of its own and closes it again, so that no lock is left
    // when the store opens the file.
    auto sql = [&](const char* statements) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> files = {
        {"a table of that name without a unique key",
         [&] { sql("CREATE TABLE store (key, value); INSERT INTO store VALUES ('LEVEL', 6);"); }},
        {"a file whose header says it may only be read",
         [&] {
             SqliteStore::Open(Path(), log)->SetInt("LEVEL", 6);
             std::fstream f(Path(), std::ios::in | std::ios::out | std::ios::binary);
             // SQLite knows write versions 1 and 2 and opens a file with a higher one for reading
             // only. The read version is the next byte and is left alone, so LEVEL can still be
             // read.
             f.seekp(18);  // the file format's write version
             f.put(3);
         }},
    };
    for (const auto& [what, make] : files) {
        SCOPED_TRACE(what);
        // The round before left a moved-aside file and perhaps a log; each case has to start from
        // an empty folder.
        fs::remove_all(dir);
        fs::create_directories(dir);
        make();
        {
            LogCapture capture(log);
            auto s = SqliteStore::Open(Path(), log);
            EXPECT_FALSE(s->movedAside().empty());
            bool said = false;
            for (const auto& l : capture.lines())
                said = said ||
                       (l.level == LogLevel::Error && l.text.find("cannot take writes") != std::string::npos);
            EXPECT_TRUE(said);
            // The 6 was in the file that was moved aside, so it has been copied into the fresh
            // store rather than lost with the old one.
            EXPECT_EQ(s->GetInt("LEVEL", 1), 6);
            s->SetInt("LEVELINDEX", 5);
        }
        auto s = SqliteStore::Open(Path(), log);
        // The second open finds an ordinary store: the replacement happens once, and both the
        // copied value and the new one are in it.
        EXPECT_TRUE(s->movedAside().empty());
        EXPECT_EQ(s->GetInt("LEVEL", 1), 6);
        EXPECT_EQ(s->GetInt("LEVELINDEX", 0), 5);
    }
}

TEST_F(StoreTest, SeveralKeysAreWrittenAllOrNone) {
    {
        auto s = SqliteStore::Open(Path(), log);
        s->SetInts({{"COINS", 15}, {"COINSTOTAL", 15}});
        // Stored now because the trigger below fires on updates only; a first insert of this key
        // would slip past it.
        s->SetInt("COINSPENDING", 4);
    }
    // A second connection makes the file refuse one key, as a full disk or a crash between
    // two statements would.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
    // The trigger is part of the database file, so it outlives this connection and meets the store
    // opened next.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE UPDATE ON store WHEN NEW.key = 'COINSPENDING' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        LogCapture capture(log);
        auto s = SqliteStore::Open(Path(), log);
        // The refused key comes last on purpose: COINS and COINSTOTAL have been written by then,
        // and only a shared transaction can take them back.
        s->SetInts({{"COINS", 19}, {"COINSTOTAL", 19}, {"COINSPENDING", 0}});
        EXPECT_EQ(s->GetInt("COINS", 0), 19) << "the session keeps the new values";
        // At least one such line, since a write that failed may be tried again and refused again.
        EXPECT_GE(capture.Count("store: cannot write COINSPENDING: refused"), 1);
    }
    // The store above is closed, so these are the file's own values: 15, 15 and 4, not a mix such
    // as 19, 19 and 4.
    auto s = SqliteStore::Open(Path(), log);
    EXPECT_EQ(s->GetInt("COINS", 0), 15) << "the keys written before the refused one were rolled back";
    EXPECT_EQ(s->GetInt("COINSTOTAL", 0), 15);
    EXPECT_EQ(s->GetInt("COINSPENDING", 0), 4);
}

namespace {

// Another program's connection to the store file: a backup tool, an sqlite3 shell.
class OtherProgram {
public:
    // The connection lives as long as the object, and so does a lock taken through it unless it is
    // released earlier.
    explicit OtherProgram(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    // Closing rolls back a transaction still open, so a test that ends early leaves no lock
    // behind.
    ~OtherProgram() { sqlite3_close(db_); }
    // A copy would close the same connection a second time.
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Hands back SQLite's result code, so that a caller can assert on it or ignore it.
    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    // Inside BEGIN IMMEDIATE: the file is read by others, written by none.
    void HoldWrites() { ASSERT_EQ(Exec("BEGIN IMMEDIATE"), SQLITE_OK) << sqlite3_errmsg(db_); }
    // Nothing was changed in the transaction, so the commit only lets the lock go.
    void Release() { ASSERT_EQ(Exec("COMMIT"), SQLITE_OK) << sqlite3_errmsg(db_); }

private:
    sqlite3* db_ = nullptr;
};

using Values = std::map<std::string, long long>;

// The tests' lock waits are short: what is waited for is the lock, not the time.
constexpr std::chrono::milliseconds kShortWait{50};

// Counts the lines that begin with the given text, for messages whose ending varies. Searching
// backwards from position 0 can match only at the very start, and each match adds 1.
int Lines(const LogCapture& capture, const std::string& start) {
    int n = 0;
    for (const auto& l : capture.lines()) n += l.text.rfind(start, 0) == 0;
    return n;
}

}  // namespace

TEST_F(StoreTest, AFileAnotherProgramKeepsFromBeingReadIsLeftAsFoundAndNeverWritten) {
    struct Holder {
        const char* what;
        const char* journal;  // the file's journal mode, set before it is held
        const char* hold;
    };
    // The two modes need different locks to keep readers out. In write-ahead mode BEGIN EXCLUSIVE
    // alone still lets others read, so exclusive locking mode is added; with a rollback journal it
    // is enough by itself.
    const Holder holders[] = {
        {"a store held in exclusive locking mode", "PRAGMA journal_mode=WAL",
         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE"},
        {"a store in rollback-journal mode inside BEGIN EXCLUSIVE", "PRAGMA journal_mode=DELETE",
         "BEGIN EXCLUSIVE"},
    };
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        SqliteStore::Open(Path(), log)->SetInts({{"LEVEL", 9}, {"COINS", 120}});
        // The journal mode is kept in the file. This temporary connection closes at the end of the
        // statement, so the bytes read next are those of a file at rest.
        OtherProgram(Path()).Exec(h.journal);
        const std::string before = testsupport::ReadFile(Path());
        {
            OtherProgram other(Path());
            ASSERT_EQ(other.Exec(h.hold), SQLITE_OK);
            LogCapture capture(log);
            auto s = SqliteStore::Open(Path(), log, kShortWait);
            // A non-empty text means the values could not be read. The store then answers as if it
            // were empty, which is why HasKey is false although the file holds LEVEL.
            EXPECT_NE(s->unreadable(), "");
            EXPECT_EQ(s->movedAside(), "") << "a lock is no damage";
            EXPECT_FALSE(s->HasKey("LEVEL"));
            // What a game started afresh would write: it must never reach the file.
            s->SetInts({{"LEVEL", 1}, {"COINS", 0}});
            EXPECT_EQ(s->GetInt("LEVEL", 0), 1);
            other.Exec("COMMIT");
            other.Exec("PRAGMA locking_mode=NORMAL");
            other.Exec("SELECT 1 FROM store");  // lets the exclusive lock go
            // The lock is gone by now, but the store must still refuse: it never learned what the
            // file holds, and saving its LEVEL of 1 would wipe out the 9.
            EXPECT_FALSE(s->Flush());
            s.reset();
            // The line written at the close lists the unsaved values in key order, COINS before
            // LEVEL, although they were set the other way round.
            EXPECT_EQ(capture.Count("store: not saved to " + Path() +
                                    " (it could not be read at the start, so nothing was written to it): "
                                    "COINS=0, LEVEL=1"),
                      1);
        }
        // Compared inside EXPECT_TRUE so that a failure does not print two whole database files.
        EXPECT_TRUE(testsupport::ReadFile(Path()) == before) << "the file is as it was found";
        EXPECT_EQ(testsupport::StoreFileValues(Path()), (Values{{"COINS", 120}, {"LEVEL", 9}}));
    }
}

TEST_F(StoreTest, WritesWaitForAnotherProgramsLockAndGoWhenItGoesTheLatestOfEachKeyInOneTransaction) {
    SqliteStore::Open(Path(), log)->SetInts({{"LEVEL", 9}, {"COINS", 120}, {"GONE", 1}});
    // Held from the start: the values are read, the writes wait.
    OtherProgram other(Path());
    other.HoldWrites();
    // A World is needed here because its frames are what retries the waiting writes.
    World world(WorldConfig{.logToStderr = false});
    LogCapture capture(world.log());
    auto opened = SqliteStore::Open(Path(), world.log(), kShortWait);
    // Ownership moves to the world just below; the reference stays good because the store object
    // itself does not move.
    SqliteStore& s = *opened;
    world.SetStore(std::move(opened));
    EXPECT_EQ(s.unreadable(), "");
    EXPECT_EQ(s.GetInt("LEVEL", 0), 9);
    // A coin lands in every frame of a few seconds; with each write waiting on the lock, this
    // loop would stand still for minutes.
    for (int i = 1; i <= 200; ++i) {
        // Even at this test's short wait of 50 ms, 200 writes that each waited for the lock would
        // take 10 seconds.
        s.SetInts({{"COINS", 120 + i}, {"COINSTOTAL", 120 + i}});
        world.RunFrame(1.0f / 60.0f);
    }
    s.SetInts({{"LEVEL", 10}, {"LEVELINDEX", 9}});
    s.DeleteKey("GONE");
    EXPECT_EQ(s.GetInt("COINS", 0), 320) << "the game reads what it wrote";
    // Waiting writes are counted by key, not by call: COINS, COINSTOTAL, LEVEL, LEVELINDEX and the
    // deletion of GONE. The 200 coin writes have shrunk to the latest, 120 + 200 = 320.
    EXPECT_EQ(s.waiting(), 5u);
    EXPECT_EQ(testsupport::StoreFileValues(Path()), (Values{{"COINS", 120}, {"GONE", 1}, {"LEVEL", 9}}));
    EXPECT_EQ(capture.Count("store: cannot start a write: database is locked"), 1)
        << "said once, not per write";

    other.Release();
    // One frame after the lock goes is enough; no further write and no Flush is needed.
    world.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(s.waiting(), 0u);
    // GONE is missing because a waiting deletion is carried out like any other write.
    EXPECT_EQ(testsupport::StoreFileValues(Path()),
              (Values{{"COINS", 320}, {"COINSTOTAL", 320}, {"LEVEL", 10}, {"LEVELINDEX", 9}}));
    EXPECT_EQ(capture.Count("store: the writes that waited are saved to " + Path()), 1);

    // Taken during play, let go later: the same.
    other.HoldWrites();
    s.SetInt("COINS", 321);
    // A held write lock still lets others read, so the old value can be checked while the new one
    // waits.
    EXPECT_EQ(testsupport::StoreFileValues(Path())["COINS"], 320);
    other.Release();
    world.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(testsupport::StoreFileValues(Path())["COINS"], 321);
}

TEST_F(StoreTest, WritesAnotherProgramsLockHoldsPastTheEndAreNamedInOneErrorLine) {
    SqliteStore::Open(Path(), log)->SetInt("LEVEL", 9);
    OtherProgram other(Path());
    {
        LogCapture capture(log);
        auto s = SqliteStore::Open(Path(), log, kShortWait);
        // Taken after the store has opened, so loading succeeds and only the writes are held back.
        other.HoldWrites();
        s->SetInts({{"LEVEL", 10}, {"LEVELINDEX", 9}});
        s->SetInt("COINS", 5);
        // Closing is the last attempt to save; the lock is still held, so the values are lost and
        // have to be named.
        s.reset();
        EXPECT_EQ(Lines(capture, "store: not saved"), 1);
        // The count above allows a single line of this kind; this one pins its exact text, with
        // the reason and the latest value of each key.
        EXPECT_EQ(
            capture.Count("store: not saved to " + Path() +
                          " (cannot start a write: database is locked): COINS=5, LEVEL=10, LEVELINDEX=9"),
            1);
    }
    other.Release();
    // The lock has gone, but no store is left to write: the file keeps only what it held before.
    EXPECT_EQ(testsupport::StoreFileValues(Path()), (Values{{"LEVEL", 9}}));
}

TEST_F(StoreTest, AFullDiskKeepsTheFileWholeAndItsWritesWaitUntilThereIsRoom) {
    testsupport::SmallDisk disk(dir, 256);
    // Where no small disk can be mounted, the test is skipped rather than failed.
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    SqliteStore::Open(Path(), log)->SetInts({{"LEVEL", 9}, {"COINS", 120}});
    const std::string before = testsupport::ReadFile(Path());
    // Filled only after the store has been saved and its bytes noted, so there is progress to
    // protect and something to compare with.
    disk.Fill();
    {
        LogCapture capture(log);
        auto s = SqliteStore::Open(Path(), log, kShortWait);
        std::vector<std::string> told;
        s->OnNotSaving([&](const std::string& why) { told.push_back(why); });
        EXPECT_EQ(s->movedAside(), "") << "a full disk is no damage";
        EXPECT_EQ(s->unreadable(), "");
        EXPECT_EQ(s->GetInt("LEVEL", 0), 9) << "the progress on disk is played on";
        // Only the last round counts in the end: 120 + 20 = 140 for both keys.
        for (int i = 1; i <= 20; ++i) s->SetInts({{"COINS", 120 + i}, {"COINSTOTAL", 120 + i}});
        EXPECT_FALSE(s->Flush());
        EXPECT_EQ(told.size(), 1u) << "the player is told once";
        EXPECT_EQ(Lines(capture, "store: progress is not being saved to " + Path()), 1);
        EXPECT_TRUE(testsupport::ReadFile(Path()) == before) << "never an empty store in place of a full one";

        disk.Free();
        // The same open store recovers once there is room, and the player is not told a second
        // time.
        EXPECT_TRUE(s->Flush());
        EXPECT_EQ(told.size(), 1u);
    }
    EXPECT_EQ(testsupport::StoreFileValues(Path()),
              (Values{{"COINS", 140}, {"COINSTOTAL", 140}, {"LEVEL", 9}}));

    // Full during play.
    {
        auto s = SqliteStore::Open(Path(), log, kShortWait);
        std::vector<std::string> told;
        s->OnNotSaving([&](const std::string& why) { told.push_back(why); });
        disk.Fill();
        for (int i = 1; i <= 20; ++i) s->SetInts({{"COINS", 140 + i}, {"COINSTOTAL", 140 + i}});
        // Twenty rounds over the same two keys leave two waiting writes, each holding 160.
        EXPECT_EQ(s->waiting(), 2u);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("full"), std::string::npos) << told[0];
        disk.Free();
        // No Flush this time: an ordinary write to another key takes the waiting ones along with
        // it.
        s->SetInt("LEVEL", 10);
        EXPECT_EQ(s->waiting(), 0u);
    }
    EXPECT_EQ(testsupport::StoreFileValues(Path()),
              (Values{{"COINS", 160}, {"COINSTOTAL", 160}, {"LEVEL", 10}}));
}

TEST_F(StoreTest, AReadOnlyFolderKeepsItsStoreAsItIsAndTheWritesWaitUntilItTakesThem) {
    // Without a store in the folder there is nothing to load and no file can be made yet, so the
    // file has to be created late, once writing is allowed.
    for (bool withStore : {true, false}) {
        SCOPED_TRACE(withStore ? "a store in the folder" : "no store yet");
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (withStore) SqliteStore::Open(Path(), log)->SetInts({{"LEVEL", 9}, {"COINS", 120}});
        auto folder = std::make_unique<testsupport::ReadOnlyFolder>(dir);
        if (!folder->ok()) GTEST_SKIP() << folder->why();
        {
            auto s = SqliteStore::Open(Path(), log, kShortWait);
            int told = 0;
            s->OnNotSaving([&](const std::string&) { ++told; });
            // The trouble was found while opening, before there was a listener, so registering one
            // reports it at once.
            EXPECT_EQ(told, 1);
            EXPECT_EQ(s->movedAside(), "");
            EXPECT_EQ(s->unreadable(), "");
            EXPECT_EQ(s->GetInt("LEVEL", 0), withStore ? 9 : 0) << "the progress on disk is loaded";
            s->SetInt("COINS", 125);
            EXPECT_EQ(s->waiting(), 1u);
            folder->Undo();
            // The store was opened while the folder refused writes, yet it must manage to save
            // without being reopened.
            EXPECT_TRUE(s->Flush());
        }
        EXPECT_EQ(testsupport::StoreFileValues(Path()),
                  withStore ? (Values{{"COINS", 125}, {"LEVEL", 9}}) : (Values{{"COINS", 125}}));
        // Whether the file was there before or was made late, it ends up readable and writable by
        // its owner and by nobody else.
        EXPECT_EQ(fs::status(Path()).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST_F(StoreTest, StoredNumbersBeyond32BitsAreClampedWithAWarningNeverWrapped) {
    struct Case {
        const char* key;
        long long stored;
        int read;
    };
    // Plain truncation to 32 bits would turn 3000000000 into -1294967296 and 1 << 40 into 0. TOP
    // and BOTTOM sit exactly on the limits and have to come through unchanged and without a
    // warning.
    const Case cases[] = {
        {"COINS", 3000000000LL, INT_MAX}, {"LEVEL", 1LL << 40, INT_MAX}, {"LOW", -3000000000LL, INT_MIN},
        {"TOP", INT_MAX, INT_MAX},        {"BOTTOM", INT_MIN, INT_MIN},
    };
    // Lets the store create its own table, so that the raw inserts below meet the real layout.
    SqliteStore::Open(Path(), log)->SetInt("OTHER", 1);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
        for (const Case& c : cases) {
            // Goes around the store, because SetInt takes an int and could not put such numbers in
            // the file.
            std::string sql =
                "INSERT INTO store VALUES ('" + std::string(c.key) + "', " + std::to_string(c.stored) + ")";
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        sqlite3_close(db);
    }
    LogCapture capture(log);
    auto s = SqliteStore::Open(Path(), log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s->GetInt(c.key, 0), c.read);
        const bool warned = capture.Contains(
            "store: " + std::string(c.key) + " holds " + std::to_string(c.stored) +
            ", beyond the 32-bit whole numbers of the store; read as " + std::to_string(c.read));
        // The warning is tied to a changed value: it appears when clamping altered the number and
        // is absent when it did not.
        EXPECT_EQ(warned, c.stored != c.read);
    }
    EXPECT_EQ(s->movedAside(), "");
    s->SetInt("OTHER", 2);
    // Writes back the clamped value, so the 3000000000 in the file becomes INT_MAX; LOW is only
    // read and must not be touched.
    s->SetInt("COINS", s->GetInt("COINS", 0));
    s.reset();
    Values file = testsupport::StoreFileValues(Path());
    EXPECT_EQ(file["COINS"], INT_MAX) << "written back as read, not wrapped round";
    EXPECT_EQ(file["LOW"], -3000000000LL) << "a key the game does not write stays as it was";
}

TEST_F(StoreTest, TheStoreItsLogAndWhatIsMovedAsideAreThePlayersAlone) {
    const auto owner = fs::perms::owner_read | fs::perms::owner_write;
    // Masks the result to the read, write and execute bits, so that special bits such as sticky do
    // not upset the comparison.
    auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    // Neither folder exists yet; Open has to create both, each closed to everyone but the owner.
    const fs::path nested = dir / "a" / "b";
    {
        auto s = SqliteStore::Open((nested / "store.db").string(), log);
        s->SetInt("LEVEL", 2);
        EXPECT_EQ(mode(dir / "a"), fs::perms::owner_all);
        EXPECT_EQ(mode(nested), fs::perms::owner_all);
        // Checked while the store is open, because SQLite normally removes the -wal and -shm files
        // when the last connection closes.
        for (const char* file : {"store.db", "store.db-wal", "store.db-shm"}) {
            SCOPED_TRACE(file);
            ASSERT_TRUE(fs::exists(nested / file));
            EXPECT_EQ(mode(nested / file), owner);
        }
    }
    {
        std::ofstream f(Path(), std::ios::binary);
        for (int i = 0; i < 200; ++i) f << "not a database ";
    }
    // The damaged file starts out readable by everyone, so the check on the moved file proves that
    // its rights were narrowed and not just carried over.
    fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    auto s = SqliteStore::Open(Path(), log);
    ASSERT_NE(s->movedAside(), "");
    EXPECT_EQ(mode(s->movedAside()), owner);
    EXPECT_EQ(mode(Path()), owner) << "the fresh store";
}

TEST_F(StoreTest, ManyCommitsReachTheFileItselfAndTheLogIsReused) {
    // The latest COINS the file alone holds, its write-ahead log left out.
    auto fileAlone = [&] {
        sqlite3* db = nullptr;
        long long coins = -1;
        // The immutable flag makes SQLite ignore the write-ahead log and all locks. A read that
        // fails, perhaps while the file is being changed, leaves coins at -1, and the polling
        // below simply tries again.
        sqlite3_open_v2(("file:" + Path() + "?immutable=1").c_str(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM store WHERE key = 'COINS'", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            coins = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return coins;
    };
    // The checkpoint sequence number in the write-ahead log's header (big-endian, at byte 12),
    // which changes whenever the log starts again from its beginning.
    auto logSequence = [&] {
        // Starts as zeros, so a log that is missing or too short gives sequence 0 instead of stray
        // bytes.
        unsigned char header[16] = {};
        std::ifstream(Path() + "-wal", std::ios::binary).read(reinterpret_cast<char*>(header), 16);
        // The highest byte comes first: bytes 0, 0, 1, 2 give 1 * 256 + 2 = 258.
        return uint32_t{header[12]} << 24 | uint32_t{header[13]} << 16 | uint32_t{header[14]} << 8 |
               header[15];
    };
    auto s = SqliteStore::Open(Path(), log);
    int coins = 0;
    uint32_t sequenceBefore = 0;
    // A page or more of log a commit: a burst of them fills it past a checkpoint's worth.
    auto burst = [&] {
        // Noted before the first write, so that settle can tell whether the log started again
        // during the burst.
        sequenceBefore = logSequence();
        for (int i = 0; i < 3000; ++i) s->SetInt("COINS", ++coins);
    };
    // Then the checkpointer's thread copies what the burst wrote back into the file itself,
    // the commits never having waited for it: all of it, or, when a checkpoint finished while
    // the burst still ran, all up to then, after which the log started again from its
    // beginning (and then holds less than a checkpoint's worth, which stays in it).
    auto settle = [&] {
        const auto copiedBack = [&] { return fileAlone() == coins || logSequence() != sequenceBefore; };
        // A deadline, so that a checkpoint that never comes fails the test instead of hanging it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!copiedBack() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(copiedBack()) << "the log was never copied back into the file";
        // Then writes a frame or so apart, as play makes them, until one finds the log copied
        // back whole, no checkpoint under way, and starts it again from its beginning: the log's
        // header then holds a checkpoint sequence number of its own.
        const uint32_t sequence = logSequence();
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             logSequence() == sequence && std::chrono::steady_clock::now() < until;) {
            // A log that has been copied back starts again only when something is written, so
            // waiting alone would never change the sequence. These writes raise coins too, which
            // keeps the final comparison right.
            s->SetInt("COINS", ++coins);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_NE(logSequence(), sequence) << "the log was never started again";
    };
    std::error_code ec;
    burst();
    settle();
    // The length of the log after one full cycle is the yardstick for the second.
    const auto first = fs::file_size(Path() + "-wal", ec);
    // Started again, the log's file is reused by a second burst: written over from its
    // beginning, not after what the first burst left, so it stays short of holding both.
    // (How far each burst's log reaches before a checkpoint lets it start again depends on
    // how the two threads are scheduled.)
    const uintmax_t oneBurst = 3000 * (4096 + 24);  // a commit's frame: a page and its header
    // 3000 commits of at least one 4120-byte frame come to 12,360,000 bytes. Appended after the
    // first burst, they would push the log to first + oneBurst or beyond.
    burst();
    settle();
    EXPECT_LT(fs::file_size(Path() + "-wal", ec), first + oneBurst) << "the log grows without bound";
    s.reset();
    // After the close, a new store has to find the very last value, including the extra writes
    // made while settling.
    EXPECT_EQ(SqliteStore::Open(Path(), log)->GetInt("COINS", 0), coins);
}
