#include "engine/desktop/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/desktop/DataFolderLock.h"
#include "engine/desktop/WalCheckpointer.h"

namespace engine {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A write the disk refused (full, read-only) is tried again this long after; one that waits
// for a lock every frame, as a try costs no more than asking for the lock.
constexpr std::chrono::seconds kRefusedRetry{1};

// The log's size, in pages, past which it is copied back into the file: SQLite's own default.
constexpr int kCheckpointPages = 1000;

const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS store (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

std::string AsideName(const std::string& path) {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    std::string base = path + ".damaged-" + std::to_string(secs);
    std::string name = base;
    std::error_code ec;
    for (int n = 1; fs::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
    return name;
}

bool Succeeded(int rc) { return rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW; }
bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }
// What SQLite says of the moment rather than of the file: a lock, the disk, the folder. Not
// "out of memory": reading a store of a few keys needs next to none, unless the file itself
// asks for more.
bool IsOfTheMoment(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_NOLFS:
        case SQLITE_PROTOCOL:
        case SQLITE_INTERRUPT:
            return true;
        default:
            return false;
    }
}
// A file read that fails for anything else is one SQLite cannot make sense of: not a
// database, damaged, or of a format it does not know.
bool IsDamage(int rc) { return !Succeeded(rc) && !IsOfTheMoment(rc); }

// SQLite's words, with the system's for a failure of the disk: "disk I/O error" alone does
// not tell a full disk from a read-only one.
std::string Message(sqlite3* db) {
    if (!db) return "out of memory";
    std::string text = sqlite3_errmsg(db);
    const int rc = sqlite3_extended_errcode(db) & 0xff;
    if (rc == SQLITE_IOERR || rc == SQLITE_CANTOPEN)
        if (int error = sqlite3_system_errno(db); error != 0)
            text += std::string(" (") + std::strerror(error) + ")";
    return text;
}

// The path as a URI file name, every byte but the plain ones percent-encoded.
std::string FileUri(const std::string& path) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

SqliteStore::SqliteStore(std::string path, Log& log, std::chrono::milliseconds lockWait)
    : path_(std::move(path)), log_(log), lockWait_(lockWait) {}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, Log& log,
                                               std::chrono::milliseconds lockWait) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, log, lockWait));
    const OpenResult result = store->OpenFile();
    if (result == OpenResult::Ok || result == OpenResult::Unreadable) return store;

    // What a file that reads but takes no write holds is the player's; it goes into the new one.
    std::map<std::string, int, std::less<>> kept;
    if (result == OpenResult::Foreign) kept.swap(store->values_);
    const char* what = result == OpenResult::Foreign ? "cannot take writes" : "was damaged";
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
            // What is kept for the player is the player's alone, whoever could read it before.
            if (!store->movedAside_.empty())
                for (const char* suffix : {"", "-journal", "-wal"})
                    if (fs::exists(store->movedAside_ + suffix, ec))
                        fs::permissions(store->movedAside_ + suffix,
                                        fs::perms::owner_read | fs::perms::owner_write, ec);
        }
    }
    store->values_.clear();
    if (store->OpenFile() != OpenResult::Ok) {
        log.Error("store: cannot create " + store->path_ + "; keeping progress in memory for this run");
        store->CloseDb();
        store->values_.clear();
        store->path_ = ":memory:";
        store->OpenFile();
    }
    for (auto& [key, value] : kept) {
        store->values_[key] = value;
        store->pending_[key] = value;
    }
    store->Flush();
    return store;
}

SqliteStore::~SqliteStore() {
    // The world that would tell the player is going.
    report_ = nullptr;
    if (!pending_.empty() && unreadable_.empty()) {
        // The end of the program waits a little for another program's lock to go.
        std::string what, why;
        int rc = WritePending(fault_ == Fault::Busy ? lockWait_ : std::chrono::milliseconds(0), what, why);
        if (Succeeded(rc))
            Saved();
        else
            faultWhy_ = what + ": " + why;
    }
    if (!pending_.empty())
        log_.Error("store: not saved to " + path_ + " (" +
                   (unreadable_.empty() ? faultWhy_
                                        : "it could not be read at the start, so nothing was written to it") +
                   "): " + PendingText());
    CloseDb();
}

void SqliteStore::UseWriteAheadLog() {
    // A write-ahead log with normal syncing: a commit is in the file system before it returns,
    // so a killed program loses nothing, and no commit waits for the disk, which would stall
    // the frame (a coin lands and is stored every few frames). A power cut may take the last
    // commits back, never leave the file half written. What does wait for the disk, copying
    // the log back into the file, happens on the checkpointer's thread, not in a commit.
    const bool logged = path_ != ":memory:" && Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    if (!logged) return;
    checkpointer_ = std::make_unique<WalCheckpointer>(path_);
    // Replaces SQLite's own checkpoint at the end of a commit.
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int pages) {
            if (pages >= kCheckpointPages) static_cast<SqliteStore*>(self)->checkpointer_->Request();
            return SQLITE_OK;
        },
        this);
}

void SqliteStore::CloseDb() {
    // Its connection goes before the store's, whose close then checkpoints what is left.
    checkpointer_.reset();
    sqlite3_finalize(write_);
    sqlite3_finalize(delete_);
    write_ = delete_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    readOnly_ = false;
}

bool SqliteStore::Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int SqliteStore::Connect(std::chrono::milliseconds wait) {
    CloseDb();
    if (path_ != ":memory:") {
        fs::path parent = fs::path(path_).parent_path();
        if (!parent.empty()) Files::MakeFolders(parent.string(), Files::Reach::Owner);
        // Made here, empty (an empty file is an empty database), so that it is the player's
        // alone: SQLite would make it readable by all, and it gives its -wal and -shm files the
        // database's own mode.
        int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_extended_result_codes(db_, 1);
    // Asked before anything is read: a file whose own header forbids writing reads as
    // read-only too once it has been read, and that one is no store of ours.
    readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
    sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));
    return SQLITE_OK;
}

int SqliteStore::ReadValues(sqlite3* db, std::string& why) {
    // A file that is not a database, or one whose pages are damaged, fails here. The whole
    // check, not the quick one: an index that disagrees with its table passes the quick check,
    // and every later write to it fails. The store holds a few keys; the check costs nothing.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        rc = text && std::string(reinterpret_cast<const char*>(text)) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
        if (rc != SQLITE_OK) why = "failed its integrity check";
    } else if (!Succeeded(rc)) {
        why = Message(db);
    }
    sqlite3_finalize(check);
    if (!Succeeded(rc)) return rc;

    // A fresh file has no table yet.
    sqlite3_stmt* read = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM store", -1, &read, nullptr);
    if ((rc & 0xff) == SQLITE_ERROR) return SQLITE_OK;
    if (rc != SQLITE_OK) {
        why = Message(db);
        return rc;
    }
    std::map<std::string, int, std::less<>> values;
    std::vector<std::string> clamped;
    while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(read, 0);
        if (!k) continue;
        const std::string key = reinterpret_cast<const char*>(k);
        // A file edited by hand, or by a build that stored wider numbers: the nearest value the
        // store can hold, never one wrapped round to the other sign.
        const sqlite3_int64 stored = sqlite3_column_int64(read, 1);
        const int value = static_cast<int>(std::clamp<sqlite3_int64>(stored, std::numeric_limits<int>::min(),
                                                                     std::numeric_limits<int>::max()));
        if (value != stored)
            clamped.push_back("store: " + key + " holds " + std::to_string(stored) +
                              ", beyond the 32-bit whole numbers of the store; read as " +
                              std::to_string(value));
        values[key] = value;
    }
    if (rc != SQLITE_DONE) why = Message(db);
    sqlite3_finalize(read);
    if (rc != SQLITE_DONE) return rc;
    for (const std::string& line : clamped) log_.Warning(line);
    values_ = std::move(values);
    return SQLITE_OK;
}

bool SqliteStore::ReadImmutable() {
    // Commits not yet in the file, or a change half made that is to be rolled back, are read
    // only with the locks: the values read without them would be old ones.
    std::error_code ec;
    if (fs::exists(path_ + "-journal", ec)) return false;
    if (auto size = fs::file_size(path_ + "-wal", ec); !ec && size > 0) return false;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2((FileUri(path_) + "?immutable=1").c_str(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::string why;
    if (rc == SQLITE_OK) rc = ReadValues(db, why);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

SqliteStore::OpenResult SqliteStore::OpenFile() {
    std::error_code ec;
    // Where no file is there is nothing to lose: a store that cannot be made there yet starts
    // empty and keeps trying.
    const bool existed = path_ != ":memory:" && fs::is_regular_file(path_, ec);
    int rc = Connect(lockWait_);
    std::string why;
    if (rc == SQLITE_OK) {
        rc = ReadValues(db_, why);
    } else {
        // Nothing of the file has been read: whatever stops the opening is of the moment.
        why = Message(db_);
        log_.Error("store: cannot open " + path_ + ": " + why);
        rc = SQLITE_CANTOPEN;
    }
    if (IsDamage(rc)) {
        log_.Error("store: " + path_ + (why == "failed its integrity check" ? " " : " cannot be read: ") +
                   why);
        return OpenResult::Damaged;
    }
    if (IsBusy(rc)) {
        // Taken for damage, it would be replaced, and with it the player's progress.
        unreadable_ = "another program holds a lock on it";
        log_.Error("store: cannot read " + path_ + ": " + unreadable_ + " (" + why +
                   "); it is left as it is");
        CloseDb();
        return OpenResult::Unreadable;
    }
    if (!Succeeded(rc)) {
        CloseDb();
        if (existed && !ReadImmutable()) {
            unreadable_ = why;
            log_.Error("store: cannot read " + path_ + ": " + why + "; it is left as it is");
            return OpenResult::Unreadable;
        }
        NotSaving(why);
        return OpenResult::Ok;
    }
    if (readOnly_) {
        CloseDb();
        NotSaving("the file is read-only");
        return OpenResult::Ok;
    }

    // A table of that name made by something else (no unique key, say), or a file marked as
    // read-only inside, reads well and would lose every write: a write is tried and taken
    // back, before anything changes the file, which goes aside as it was found if it fails.
    rc = Prepare();
    if (rc == SQLITE_OK &&
        (rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) == SQLITE_OK) {
        sqlite3_bind_text(write_, 1, "", 0, SQLITE_STATIC);
        sqlite3_bind_int64(write_, 2, 0);
        rc = sqlite3_step(write_);
        if (!Succeeded(rc)) why = Message(db_);
        sqlite3_reset(write_);
        sqlite3_clear_bindings(write_);
        Exec("ROLLBACK");
    } else if (rc != SQLITE_OK) {
        why = Message(db_);
    }
    // SQLite's plain "read-only", on a connection that could open the file for writing: the
    // file's own header forbids writes (a lock file it could not make has a code of its own).
    if (IsDamage(rc) || rc == SQLITE_READONLY) {
        log_.Error("store: " + path_ + " cannot take writes: " + why);
        return OpenResult::Foreign;
    }
    if (IsBusy(rc)) {
        fault_ = Fault::Busy;
        faultWhy_ = "another program holds a lock on it";
        waitingSince_ = Clock::now();
        log_.Warning("store: " + path_ +
                     " is locked by another program; its writes wait until the lock goes");
    } else if (!Succeeded(rc)) {
        NotSaving(why);
    } else {
        UseWriteAheadLog();
    }
    // Play never waits on a lock: a write that finds one waits in memory instead.
    sqlite3_busy_timeout(db_, 0);
    return OpenResult::Ok;
}

int SqliteStore::Prepare() {
    if (write_ && delete_) return SQLITE_OK;
    sqlite3_finalize(write_);
    sqlite3_finalize(delete_);
    write_ = delete_ = nullptr;
    int rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db_,
                                "INSERT INTO store (key, value) VALUES (?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                -1, &write_, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db_, "DELETE FROM store WHERE key = ?1", -1, &delete_, nullptr);
    return rc;
}

int SqliteStore::WritePending(std::chrono::milliseconds wait, std::string& what, std::string& why) {
    if (!db_ || readOnly_) {
        int rc = Connect(wait);
        if (rc == SQLITE_OK && readOnly_) rc = SQLITE_READONLY;
        if (rc != SQLITE_OK) {
            what = "cannot open " + path_;
            why = rc == SQLITE_READONLY ? "the file is read-only" : Message(db_);
            CloseDb();
            return rc;
        }
        UseWriteAheadLog();
    }
    sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));
    int rc = Prepare();
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        what = "cannot start a write";
        why = Message(db_);
    }
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
        const auto& [key, value] = *it;
        sqlite3_stmt* st = value ? write_ : delete_;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (value) sqlite3_bind_int64(st, 2, *value);
        rc = sqlite3_step(st);
        if (Succeeded(rc)) {
            rc = SQLITE_OK;
        } else {
            what = (value ? "cannot write " : "cannot delete ") + key;
            why = Message(db_);
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    if (rc == SQLITE_OK && (rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        what = "cannot commit a write";
        why = Message(db_);
    }
    // Nothing of a failed write reaches the file; it goes again whole.
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
    sqlite3_busy_timeout(db_, 0);
    return rc;
}

bool SqliteStore::Flush() {
    if (pending_.empty()) return true;
    if (!unreadable_.empty()) return false;
    std::string what, why;
    int rc = WritePending(std::chrono::milliseconds(0), what, why);
    if (Succeeded(rc)) {
        Saved();
        return true;
    }
    Failed(rc, what + ": " + why);
    if (!IsBusy(rc)) NotSaving(why);
    return false;
}

void SqliteStore::Saved() {
    pending_.clear();
    if (fault_ != Fault::None) log_.Info("store: the writes that waited are saved to " + path_);
    fault_ = Fault::None;
    faultWhy_.clear();
    said_ = false;
}

void SqliteStore::Failed(int rc, const std::string& why) {
    const Fault fault = IsBusy(rc) ? Fault::Busy : Fault::Unavailable;
    const auto now = Clock::now();
    if (fault_ == Fault::None) waitingSince_ = now;
    nextTry_ = fault == Fault::Busy ? now : now + kRefusedRetry;
    // Each kind of trouble is said once, not at every try: SQLite's words for one full disk
    // differ from try to try.
    const bool news = !said_ || fault != fault_;
    fault_ = fault;
    faultWhy_ = why;
    if (!news) return;
    said_ = true;
    if (fault == Fault::Busy) {
        log_.Warning("store: " + why);
        log_.Warning("store: the writes wait until the lock on " + path_ + " goes");
    } else {
        log_.Error("store: " + why);
        log_.Warning("store: the writes wait in memory and are tried again");
    }
}

void SqliteStore::RetryWrites() {
    if (pending_.empty() || !unreadable_.empty()) return;
    const auto now = Clock::now();
    if (now < nextTry_ || Flush()) return;
    if (fault_ == Fault::Busy && now - waitingSince_ >= lockWait_)
        NotSaving("another program holds a lock on it");
}

void SqliteStore::NotSaving(const std::string& why) {
    if (!notSaving_.empty()) return;
    notSaving_ = why;
    log_.Error("store: progress is not being saved to " + path_ + ": " + why +
               "; it is kept in memory and written when the file takes it");
    if (report_ && !reported_) {
        reported_ = true;
        report_(notSaving_);
    }
}

void SqliteStore::OnNotSaving(std::function<void(const std::string& why)> report) {
    report_ = std::move(report);
    if (report_ && !notSaving_.empty() && !reported_) {
        reported_ = true;
        report_(notSaving_);
    }
}

void SqliteStore::KeepFolderLock(std::unique_ptr<DataFolderLock> lock) { folderLock_ = std::move(lock); }

std::string SqliteStore::PendingText() const {
    std::string text;
    for (const auto& [key, value] : pending_) {
        if (!text.empty()) text += ", ";
        text += key + (value ? "=" + std::to_string(*value) : " deleted");
    }
    return text;
}

int SqliteStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool SqliteStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SqliteStore::SetInt(std::string_view key, int value) { SetInts({{key, value}}); }

void SqliteStore::SetInts(std::initializer_list<std::pair<std::string_view, int>> entries) {
    if (entries.size() == 0) return;
    for (auto& [key, value] : entries) {
        values_.insert_or_assign(std::string(key), value);
        pending_.insert_or_assign(std::string(key), value);
    }
    Flush();
}

void SqliteStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    pending_.insert_or_assign(std::string(key), std::nullopt);
    Flush();
}

std::vector<std::pair<std::string, int>> SqliteStore::Entries() const {
    return {values_.begin(), values_.end()};
}

}  // namespace engine
