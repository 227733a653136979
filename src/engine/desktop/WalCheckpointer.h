#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

// Copies the write-ahead log of an SQLite file back into the file on a thread of its own,
// through a connection of its own, when asked. A checkpoint waits for the disk twice (the log,
// then the file); left to SQLite it would run inside whichever commit filled the log, in the
// middle of a frame. A checkpoint that cannot run now (another program's lock, a full disk)
// is left for the next request: the log keeps every commit until one runs, and SQLite
// checkpoints what is left when the last connection closes.
class WalCheckpointer {
public:
    explicit WalCheckpointer(std::string path);
    // Waits for a checkpoint under way, then lets its connection go.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // A checkpoint soon; never waits (the first starts the thread). Requests that come while
    // one runs make one more. Called from one thread only.
    void Request();
    // How many checkpoints have completed, for tests.
    int completed() const;

private:
    void Run();

    const std::string path_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false;
    bool stopping_ = false;
    int completed_ = 0;
    std::thread thread_;
};

}  // namespace engine
