#pragma once

#include <memory>
#include <string>

namespace engine {

// A data folder held by this program. Two copies of the game on one folder would each write
// the values they hold over the other's, and rewrite the other's event queue; the second is
// told the folder is held instead. The hold is the kernel's lock on a file in the folder,
// which goes with the process however it ends, so a copy that was killed never keeps the
// next one out.
class DataFolderLock {
public:
    struct Taken {
        std::unique_ptr<DataFolderLock> lock;  // none when the folder is not held by this program
        bool heldElsewhere = false;            // another live program holds the folder
        std::string problem;                   // why the folder could not be held, nor made
    };
    // The lock file in every data folder.
    static constexpr const char* kFileName = "velloren.lock";

    // Makes the folder, the player's alone, when missing, and holds it. A folder that takes no
    // file (read-only) cannot be held; then `problem` says so and no lock is given: no copy
    // writes there either.
    static Taken Take(const std::string& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}

    int fd_;
};

}  // namespace engine
