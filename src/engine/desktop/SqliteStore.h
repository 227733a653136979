#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class DataFolderLock;
class Log;
class WalCheckpointer;

// The store as one SQLite file with one table. Every write is its own committed
// transaction (SetInts one for all its keys), so a crash loses at most the write in flight.
// Values are also held in memory, so reads cost nothing.
//
// A file that cannot take a write now (another program holds a lock on it, the disk is full,
// the file or its folder is read-only) is left as it is: the write waits in memory and is
// tried again with the next write and on later frames, never waited for during play. Waiting
// writes are kept key by key, the latest value of each, and go in one transaction, so a
// write of several keys still reaches the file whole. What still waits when the store closes
// is named in an error line.
class SqliteStore final : public Store {
public:
    // How long the start and the end of the program wait for another program's lock on the file.
    static constexpr std::chrono::milliseconds kLockWait{3000};

    // Opens or creates the store at `path` (":memory:" for a store that lives only as long as
    // the object). Only a file that is no store of ours is moved aside, never deleted, with an
    // error line, and a fresh store takes its place: one that is not a database or is damaged,
    // and one that reads but could never take a write (a table of that name made by something
    // else, a file marked read-only inside), which hands its values on to the fresh store. A
    // file that cannot be read now (locked past `lockWait`, on a disk that fails) is left as
    // found: see unreadable().
    static std::unique_ptr<SqliteStore> Open(const std::string& path, Log& log,
                                             std::chrono::milliseconds lockWait = kLockWait);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int GetInt(std::string_view key, int defaultValue) const override;
    void SetInt(std::string_view key, int value) override;
    void SetInts(std::initializer_list<std::pair<std::string_view, int>> entries) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    std::vector<std::pair<std::string, int>> Entries() const override;
    void RetryWrites() override;

    // Tries the waiting writes now; true when none is left waiting.
    bool Flush();
    // How many keys wait to be written.
    size_t waiting() const { return pending_.size(); }

    const std::string& path() const { return path_; }
    // Where a damaged file was moved to on open; empty when nothing was moved.
    const std::string& movedAside() const { return movedAside_; }
    // Why the file could not be read on open; empty when it was read (or made). Such a store
    // holds no value of the file and never writes to it: its writes would replace the
    // player's progress with a fresh game's.
    const std::string& unreadable() const { return unreadable_; }
    // Called once a run, the first time progress cannot reach the file: at once for a full
    // disk or a file or folder that takes no write, after the lock wait for another program's
    // lock. Called at once when that is so already.
    void OnNotSaving(std::function<void(const std::string& why)> report);
    // The data folder stays held for as long as the store is open: its last writes, at the
    // end of the program, go before another copy may start.
    void KeepFolderLock(std::unique_ptr<DataFolderLock> lock);

private:
    enum class OpenResult { Ok, Damaged, Foreign, Unreadable };
    // Why a write did not reach the file.
    enum class Fault { None, Busy, Unavailable };

    SqliteStore(std::string path, Log& log, std::chrono::milliseconds lockWait);
    OpenResult OpenFile();
    // Opens the connection for reading and writing, waiting up to `wait` on locks; SQLite's
    // result.
    int Connect(std::chrono::milliseconds wait);
    // Reads every value through `db`; SQLite's result, with `why` on failure.
    int ReadValues(sqlite3* db, std::string& why);
    // A file that is whole but cannot be opened for reading now (a full disk, a read-only
    // folder) read without the locks SQLite would need a file for; false when it cannot be.
    bool ReadImmutable();
    void CloseDb();
    // Commits into a write-ahead log, copied back into the file off the frame.
    void UseWriteAheadLog();
    bool Exec(const char* sql);
    // Makes the table and the statements when missing; SQLite's result.
    int Prepare();
    // Writes the waiting keys in one transaction, waiting up to `wait` on locks; SQLite's
    // result, with what failed and why.
    int WritePending(std::chrono::milliseconds wait, std::string& what, std::string& why);
    // The waiting writes reached the file.
    void Saved();
    // A write that did not reach the file: says so once while it lasts.
    void Failed(int rc, const std::string& why);
    void NotSaving(const std::string& why);
    // The keys with their values for a line: "COINS=19, LEVEL=4".
    std::string PendingText() const;

    // Declared first, so the folder is let go last.
    std::unique_ptr<DataFolderLock> folderLock_;
    std::string path_;
    std::string movedAside_;
    std::string unreadable_;
    Log& log_;
    const std::chrono::milliseconds lockWait_;
    sqlite3* db_ = nullptr;
    // Declared after `db_`, and let go first, in CloseDb.
    std::unique_ptr<WalCheckpointer> checkpointer_;
    // The connection could open the file for reading only: writing needs a new one.
    bool readOnly_ = false;
    sqlite3_stmt* write_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::map<std::string, int, std::less<>> values_;
    // Key by key, the writes that have not reached the file; none: the key was deleted.
    std::map<std::string, std::optional<int>, std::less<>> pending_;
    Fault fault_ = Fault::None;
    std::string faultWhy_;
    // The trouble of the waiting writes has been said.
    bool said_ = false;
    std::chrono::steady_clock::time_point waitingSince_{};
    std::chrono::steady_clock::time_point nextTry_{};
    std::function<void(const std::string&)> report_;
    // Why progress is not being saved, once it was found; the player hears it once a run.
    std::string notSaving_;
    bool reported_ = false;
};

}  // namespace engine
