#include "engine/desktop/WalCheckpointer.h"

#include <sqlite3.h>

#include <chrono>
#include <utility>

namespace engine {

namespace {

// A checkpoint that meets the game's own commit waits this long for it, never the other way.
constexpr int kCheckpointBusyMs = 50;
// A checkpoint that could not take the whole log (commits went on meanwhile, or a reader held
// part of it) tries again after this long, so a burst of commits that stops is still copied
// back whole without waiting for the next commit to ask.
constexpr auto kCheckpointRetry = std::chrono::milliseconds(20);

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
    bool behind = false;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            const auto asked = [this] { return wanted_ || stopping_; };
            if (behind)
                wake_.wait_for(lock, kCheckpointRetry, asked);
            else
                wake_.wait(lock, asked);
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
        int logFrames = 0;
        int copiedFrames = 0;
        const int rc =
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
        behind = rc == SQLITE_BUSY || (rc == SQLITE_OK && copiedFrames < logFrames);
        std::lock_guard lock(mutex_);
        if (rc == SQLITE_OK) ++completed_;
    }
    sqlite3_close(db);
}

}  // namespace engine
