/*
 * Keeps integer values under text keys in a SQLite table, with a full copy in memory that answers
 * the reads. Opening checks the database, prepares the one reusable upsert statement and loads the
 * rows into the map; after that, a change goes to the map first and then to the table. When the
 * first open fails, the existing file is renamed and the open is tried again, and if that fails
 * too the store carries on without a database. A null db_ is the sign of that last state, and the
 * writing methods test for it before they touch SQLite.
 */
#include "engine/SqliteStore.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// For path p.db at second 100 the name is p.db.damaged-100, then p.db.damaged-100-1, -2 and so on
// while the name is taken. With an error code passed, exists answers false on failure, so the loop
// ends instead of throwing.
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

// Hands back a store in each outcome, so callers need no null check for a file that cannot be
// opened.
std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, Log& log) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, log));
    if (store->OpenFile()) return store;

    // The failed attempt may have left a handle open; it has to go before the file is renamed and
    // before OpenFile overwrites db_.
    store->CloseDb();
    if (path != ":memory:") {
        std::error_code ec;
        if (fs::exists(path, ec)) {
            std::string aside = AsideName(path);
            fs::rename(path, aside, ec);
            if (ec) {
                log.Error("store: cannot move the damaged file " + path + " aside: " + ec.message() +
                          "; keeping progress in memory for this run");
                store->path_ = ":memory:";
            } else {
                log.Error("store: " + path + " was damaged; moved it to " + aside +
                          " and started a fresh store");
                store->movedAside_ = aside;
            }
            for (const char* suffix : {"-journal", "-wal", "-shm"}) fs::remove(path + suffix, ec);
        }
    }
    // The first attempt can fail halfway through reading, after some rows have reached the map;
    // they must not show up in the fresh store.
    store->values_.clear();
    if (!store->OpenFile()) {
        log.Error("store: cannot create " + store->path_ + "; keeping progress in memory for this run");
        // Leaves db_ null, which turns SetInt and DeleteKey into changes of the map alone.
        store->CloseDb();
    }
    return store;
}

SqliteStore::~SqliteStore() { CloseDb(); }

// The statement is finalized before the close, since sqlite3_close refuses a connection that still
// has statements. Finalizing null does nothing, and both pointers are cleared, so a second call,
// as from the destructor after Open, is harmless.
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

// On failure it returns at once and leaves db_ and write_ as they are; Open cleans up with
// CloseDb.
bool SqliteStore::OpenFile() {
    if (path_ != ":memory:") {
        std::error_code ec;
        fs::path parent = fs::path(path_).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
    }
    // SQLite hands out a handle even when opening fails, except when it has no memory for one;
    // hence the two messages below and the need to close afterwards.
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        log_.Error(std::string("store: cannot open ") + path_ + ": " +
                   (db_ ? sqlite3_errmsg(db_) : "out of memory"));
        return false;
    }
    // Waits up to 2000 ms for another connection's lock before a statement gives up as busy.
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
        return false;
    }
    if (!Exec("PRAGMA synchronous=FULL") ||
        !Exec("CREATE TABLE IF NOT EXISTS store (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)")) {
        log_.Error("store: cannot prepare " + path_ + ": " + sqlite3_errmsg(db_));
        return false;
    }

    // A table of that name made by something else (no unique key, say) would take no write.
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO store (key, value) VALUES (?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &write_, nullptr) != SQLITE_OK) {
        log_.Error("store: " + path_ + " holds a table that cannot take writes: " + sqlite3_errmsg(db_));
        return false;
    }

    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM store", -1, &read, nullptr) != SQLITE_OK) {
        log_.Error("store: cannot read " + path_ + ": " + sqlite3_errmsg(db_));
        return false;
    }
    int rc;
    // The last code is kept after the loop: SQLITE_DONE means all rows were read, anything else
    // means the read broke off.
    while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(read, 0);
        if (!k) continue;
        values_[reinterpret_cast<const char*>(k)] = static_cast<int>(sqlite3_column_int64(read, 1));
    }
    sqlite3_finalize(read);
    if (rc != SQLITE_DONE) {
        log_.Error("store: cannot read " + path_ + ": " + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

int SqliteStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool SqliteStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// The map changes first, so GetInt sees the new value even when the write to the table fails.
void SqliteStore::SetInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    if (!db_) return;
    sqlite3_bind_text(write_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(write_, 2, value);
    int rc = sqlite3_step(write_);
    // The result was taken above; the reset readies the shared statement for the next call, and
    // clearing drops the copied key.
    sqlite3_reset(write_);
    sqlite3_clear_bindings(write_);
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        log_.Error("store: cannot write " + std::string(key) + ": " + sqlite3_errmsg(db_));
}

// Deleting an absent key is no error: the statement still ends in SQLITE_DONE. If preparing fails,
// st stays null and the finalize does nothing.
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
