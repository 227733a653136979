#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/desktop/SqliteStore.h"
#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { log.SetEchoToStderr(false); }
    std::string Path() const { return (dir / "store.db").string(); }

    testsupport::TempDir temp{"store"};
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
        s->SetInt("it's \"quoted\"; DROP TABLE store;--", 3);
    }
    auto s = SqliteStore::Open(Path(), log);
    EXPECT_EQ(s->GetInt("LEVEL", 1), 7);
    EXPECT_EQ(s->GetInt("LEVELINDEX", 0), -5);
    EXPECT_EQ(s->GetInt("it's \"quoted\"; DROP TABLE store;--", 0), 3);
    EXPECT_FALSE(s->HasKey("Missing"));
    s->DeleteKey("LEVEL");
    EXPECT_EQ(SqliteStore::Open(Path(), log)->GetInt("LEVEL", 42), 42);
}

TEST_F(StoreTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    {
        std::ofstream f(Path(), std::ios::binary);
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
    EXPECT_EQ(SqliteStore::Open(Path(), log)->GetInt("LEVEL", 1), 3);
}

TEST_F(StoreTest, UnusableLocationStillWorksInMemory) {
    fs::create_directories(dir / "store.db");  // a folder where the file should be
    LogCapture capture(log);
    auto s = SqliteStore::Open(Path(), log);
    s->SetInt("LEVEL", 2);
    EXPECT_EQ(s->GetInt("LEVEL", 1), 2);
    EXPECT_FALSE(capture.lines().empty());
}

TEST_F(StoreTest, AFileThatReadsButTakesNoWriteHandsItsValuesToAFreshStore) {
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
             f.seekp(18);  // the file format's write version
             f.put(3);
         }},
    };
    for (const auto& [what, make] : files) {
        SCOPED_TRACE(what);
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
            EXPECT_EQ(s->GetInt("LEVEL", 1), 6);
            s->SetInt("LEVELINDEX", 5);
        }
        auto s = SqliteStore::Open(Path(), log);
        EXPECT_TRUE(s->movedAside().empty());
        EXPECT_EQ(s->GetInt("LEVEL", 1), 6);
        EXPECT_EQ(s->GetInt("LEVELINDEX", 0), 5);
    }
}

TEST_F(StoreTest, SeveralKeysAreWrittenAllOrNone) {
    {
        auto s = SqliteStore::Open(Path(), log);
        s->SetInts({{"COINS", 15}, {"COINSTOTAL", 15}});
        s->SetInt("COINSPENDING", 4);
    }
    // A second connection makes the file refuse one key, as a full disk or a crash between
    // two statements would.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE UPDATE ON store WHEN NEW.key = 'COINSPENDING' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        LogCapture capture(log);
        auto s = SqliteStore::Open(Path(), log);
        s->SetInts({{"COINS", 19}, {"COINSTOTAL", 19}, {"COINSPENDING", 0}});
        EXPECT_EQ(s->GetInt("COINS", 0), 19) << "the session keeps the new values";
        EXPECT_GE(capture.Count("store: cannot write COINSPENDING: refused"), 1);
    }
    auto s = SqliteStore::Open(Path(), log);
    EXPECT_EQ(s->GetInt("COINS", 0), 15) << "the keys written before the refused one were rolled back";
    EXPECT_EQ(s->GetInt("COINSTOTAL", 0), 15);
    EXPECT_EQ(s->GetInt("COINSPENDING", 0), 4);
}
