#include "engine/desktop/SqliteStore.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string AsideName(const std::string& path) {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    std::string base = path + ".damaged-" + std::to_string(secs);
    std::string name = base;
    std::error_code ec;
    for (int n = 1; fs::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, Log& log) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, log));
    const OpenResult result = store->OpenFile();
    if (result == OpenResult::Ok) return store;

    // What a file that reads but takes no write holds is the player's; it goes into the new one.
    std::map<std::string, int, std::less<>> kept;
    if (result == OpenResult::Unwritable) kept.swap(store->values_);
    const char* what = result == OpenResult::Unwritable ? "cannot take writes" : "was damaged";
    store->CloseDb();
    if (path != ":memory:") {
        std::error_code ec;
        if (fs::exists(path, ec)) {
            std::string aside = AsideName(path);
            fs::rename(path, aside, ec);
            if (ec) {
                log.Error("store: " + path + " " + what + " and cannot be moved aside: " + ec.message() +
                          "; keeping progress in memory for this run");
                store->path_ = ":memory:";
            } else {
                log.Error(
                    "store: " + path + " " + what + "; moved it to " + aside + " and started a fresh store" +
                    (kept.empty() ? std::string() : " with its " + std::to_string(kept.size()) + " values"));
                store->movedAside_ = aside;
            }
            // The write-ahead log holds the damaged file's latest writes: it goes aside with it.
            for (const char* suffix : {"-journal", "-wal"})
                if (fs::exists(path + suffix, ec)) {
                    if (store->movedAside_.empty())
                        fs::remove(path + suffix, ec);
                    else
                        fs::rename(path + suffix, store->movedAside_ + suffix, ec);
                }
            fs::remove(path + "-shm", ec);
        }
    }
    store->values_.clear();
    if (store->OpenFile() != OpenResult::Ok) {
        log.Error("store: cannot create " + store->path_ + "; keeping progress in memory for this run");
        store->CloseDb();
        store->values_.clear();
    }
    std::vector<std::pair<std::string_view, int>> handed(kept.begin(), kept.end());
    store->Write(handed);
    return store;
}

SqliteStore::~SqliteStore() { CloseDb(); }

void SqliteStore::CloseDb() {
    sqlite3_finalize(write_);
    write_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool SqliteStore::Exec(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    return rc == SQLITE_OK;
}

SqliteStore::OpenResult SqliteStore::OpenFile() {
    if (path_ != ":memory:") {
        std::error_code ec;
        fs::path parent = fs::path(path_).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
    }
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        log_.Error(std::string("store: cannot open ") + path_ + ": " +
                   (db_ ? sqlite3_errmsg(db_) : "out of memory"));
        return OpenResult::Damaged;
    }
    sqlite3_busy_timeout(db_, 2000);

    // A file that is not a database, or one whose pages are damaged, fails here. The whole
    // check, not the quick one: an index that disagrees with its table passes the quick check,
    // and every later write to it fails. The store holds a few keys; the check costs nothing.
    sqlite3_stmt* check = nullptr;
    bool healthy = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
                   sqlite3_step(check) == SQLITE_ROW && sqlite3_column_text(check, 0) &&
                   std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!healthy) {
        log_.Error("store: " + path_ + " failed its integrity check");
        return OpenResult::Damaged;
    }
    // A fresh file has no table yet; anything else that cannot be read is damaged.
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM store", -1, &read, nullptr) == SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
            const unsigned char* k = sqlite3_column_text(read, 0);
            if (!k) continue;
            values_[reinterpret_cast<const char*>(k)] = static_cast<int>(sqlite3_column_int64(read, 1));
        }
        sqlite3_finalize(read);
        if (rc != SQLITE_DONE) {
            log_.Error("store: cannot read " + path_ + ": " + sqlite3_errmsg(db_));
            return OpenResult::Damaged;
        }
    }

    // A table of that name made by something else (no unique key, say), or a file marked as
    // read-only, reads well and would lose every write: a write is tried and taken back, before
    // anything changes the file, which goes aside as it was found if it fails.
    if (!Exec("CREATE TABLE IF NOT EXISTS store (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)") ||
        sqlite3_prepare_v2(db_,
                           "INSERT INTO store (key, value) VALUES (?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &write_, nullptr) != SQLITE_OK) {
        log_.Error("store: " + path_ + " cannot take writes: " + sqlite3_errmsg(db_));
        return OpenResult::Unwritable;
    }
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = Step("", 0);
        Exec("ROLLBACK");
    }
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        // Another program holds the file; it is not ours to judge.
        log_.Warning("store: " + path_ + " is busy; its writes may fail");
    } else if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        log_.Error("store: " + path_ + " cannot take writes: " + sqlite3_errmsg(db_));
        return OpenResult::Unwritable;
    }
    // A write-ahead log with normal syncing: a commit is in the file system before it returns,
    // so a killed program loses nothing, and no commit waits for the disk, which would stall
    // the frame (a coin lands and is stored every few frames). A power cut may take the last
    // commits back, never leave the file half written.
    if ((path_ != ":memory:" && !Exec("PRAGMA journal_mode=WAL")) || !Exec("PRAGMA synchronous=NORMAL")) {
        log_.Error("store: " + path_ + " cannot take writes: " + sqlite3_errmsg(db_));
        return OpenResult::Unwritable;
    }
    return OpenResult::Ok;
}

int SqliteStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool SqliteStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SqliteStore::SetInt(std::string_view key, int value) { SetInts({{key, value}}); }

void SqliteStore::SetInts(std::initializer_list<std::pair<std::string_view, int>> entries) {
    Write({entries.begin(), entries.size()});
}

void SqliteStore::Write(std::span<const std::pair<std::string_view, int>> entries) {
    for (auto& [key, value] : entries) values_[std::string(key)] = value;
    if (!db_ || entries.empty()) return;
    if (!Exec("BEGIN IMMEDIATE")) {
        log_.Error(std::string("store: cannot start a write: ") + sqlite3_errmsg(db_));
        return;
    }
    bool written = true;
    for (auto& [key, value] : entries) written = written && Upsert(key, value);
    if (written && Exec("COMMIT")) return;
    if (written) log_.Error(std::string("store: cannot commit a write: ") + sqlite3_errmsg(db_));
    // Nothing of a failed write reaches the file; memory keeps the values for this session.
    Exec("ROLLBACK");
}

int SqliteStore::Step(std::string_view key, int value) {
    sqlite3_bind_text(write_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(write_, 2, value);
    int rc = sqlite3_step(write_);
    sqlite3_reset(write_);
    sqlite3_clear_bindings(write_);
    return rc;
}

bool SqliteStore::Upsert(std::string_view key, int value) {
    int rc = Step(key, value);
    if (rc == SQLITE_DONE || rc == SQLITE_OK) return true;
    log_.Error("store: cannot write " + std::string(key) + ": " + sqlite3_errmsg(db_));
    return false;
}

void SqliteStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    if (!db_) return;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "DELETE FROM store WHERE key = ?1", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        log_.Error("store: cannot delete " + std::string(key) + ": " + sqlite3_errmsg(db_));
}

std::vector<std::pair<std::string, int>> SqliteStore::Entries() const {
    return {values_.begin(), values_.end()};
}

}  // namespace engine
