#include "engine/desktop/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/Files.h"

namespace engine {

DataFolderLock::Taken DataFolderLock::Take(const std::string& folder) {
    Taken taken;
    if (std::string error = Files::MakeFolders(folder, Files::Reach::Owner); !error.empty()) {
        taken.problem = error;
        return taken;
    }
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    // Not inherited by a program this one starts (a browser opened for the store page): it
    // would hold the folder after the game has gone.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A read-only folder still holds the file a copy made when it could write there; a lock
    // needs no write.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        taken.problem = "cannot make " + path + ": " + std::strerror(errno);
        return taken;
    }
    // flock's lock, not fcntl's: fcntl's belong to the process, so a second world of this
    // program would not be kept out, and closing any descriptor of the file would drop them.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK)
            taken.heldElsewhere = true;
        else
            taken.problem = "cannot lock " + path + ": " + std::strerror(errno);
        ::close(fd);
        return taken;
    }
    taken.lock.reset(new DataFolderLock(fd));
    return taken;
}

DataFolderLock::~DataFolderLock() { ::close(fd_); }

}  // namespace engine
