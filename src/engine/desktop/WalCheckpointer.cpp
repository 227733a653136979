#include "engine/desktop/WalCheckpointer.h"

#include <sqlite3.h>

#include <utility>

namespace engine {

namespace {

// A checkpoint that meets the game's own commit waits this long for it, never the other way.
constexpr int kCheckpointBusyMs = 50;

}  // namespace

WalCheckpointer::WalCheckpointer(std::string path) : path_(std::move(path)) {}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void WalCheckpointer::Request() {
    // Started at the first request, not before: a program with one thread allocates without
    // locking, and a store whose log stays short never needs the thread.
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    {
        std::lock_guard lock(mutex_);
        wanted_ = true;
    }
    wake_.notify_one();
}

int WalCheckpointer::completed() const {
    std::lock_guard lock(mutex_);
    return completed_;
}

void WalCheckpointer::Run() {
    sqlite3* db = nullptr;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return wanted_ || stopping_; });
            if (stopping_) break;
            wanted_ = false;
        }
        // Opened at the first request, never made: the store makes its file.
        if (!db) {
            // A connection knows the file keeps a log only once it has read from it.
            if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
                (sqlite3_busy_timeout(db, kCheckpointBusyMs),
                 sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr)) != SQLITE_OK) {
                sqlite3_close(db);
                db = nullptr;
                continue;
            }
        }
        // Passive: the store's commits go on while it runs, and it takes whatever part of the
        // log no reader still needs.
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        std::lock_guard lock(mutex_);
        if (rc == SQLITE_OK) ++completed_;
    }
    sqlite3_close(db);
}

}  // namespace engine
