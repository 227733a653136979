#include "engine/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Creates the file's folder, opens the file with `flags` added to writing, writes all of
// `text`, flushes it as `flush` says and closes it. Empty on success, otherwise what went
// wrong.
std::string WriteFile(const std::string& path, int flags, const std::string& text, Files::Reach reach,
                      Files::Flush flush = Files::Flush::ToDisk) {
    fs::path target(path);
    if (target.has_parent_path()) Files::MakeFolders(target.parent_path().string(), reach);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags,
                    reach == Files::Reach::Owner ? 0600 : 0644);
    if (fd < 0) return "cannot open " + path + ": " + std::strerror(errno);
    std::string error;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot write " + path + ": " + std::strerror(errno);
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (error.empty() && flush == Files::Flush::ToDisk && ::fsync(fd) != 0)
        error = "cannot flush " + path + ": " + std::strerror(errno);
    // The file is closed whether or not writing worked.
    if (::close(fd) != 0 && error.empty()) error = "cannot close " + path + ": " + std::strerror(errno);
    return error;
}

}  // namespace

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<std::string> Files::ReadText(const std::string& path) {
    // Read straight into a string of the file's size: every level load reads its file, and a
    // stream's buffers and locale cost more than the read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // One byte past the size, so that the read which finds the end needs no more room.
    std::string text(static_cast<size_t>(info.st_size) + 1, '\0');
    size_t done = 0;
    for (;;) {
        // A file that grew since fstat is read to its end all the same.
        if (done == text.size()) text.resize(text.size() + 4096);
        ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    text.resize(done);
    return text;
}

std::string Files::WriteTextAtomic(const std::string& path, const std::string& text, Reach reach) {
    std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    std::string error = WriteFile(tmp, O_TRUNC, text, reach);
    if (error.empty() && std::rename(tmp.c_str(), path.c_str()) != 0)
        error = "cannot replace " + path + ": " + std::strerror(errno);
    if (!error.empty()) ::unlink(tmp.c_str());
    return error;
}

std::string Files::AppendText(const std::string& path, const std::string& text, Reach reach, Flush flush) {
    return WriteFile(path, O_APPEND, text, reach, flush);
}

std::string Files::MakeFolders(const std::string& path, Reach reach) {
    std::error_code ec;
    if (path.empty() || fs::is_directory(path, ec)) return {};
    fs::path folder(path);
    // The folders above first, each made with the mode asked for: create_directories would
    // make them all with the process's default.
    if (folder.has_parent_path() && folder.parent_path() != folder)
        if (std::string error = MakeFolders(folder.parent_path().string(), reach); !error.empty())
            return error;
    if (::mkdir(path.c_str(), reach == Reach::Owner ? 0700 : 0777) == 0) return {};
    const int error = errno;
    // Made by someone else in the meantime.
    if (error == EEXIST && fs::is_directory(path, ec)) return {};
    return "cannot make the folder " + path + ": " + std::strerror(error);
}

std::string Files::Sync(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? std::string() : "cannot open " + path + ": " + std::strerror(errno);
    std::string error;
    if (::fsync(fd) != 0) error = "cannot flush " + path + ": " + std::strerror(errno);
    ::close(fd);
    return error;
}

}  // namespace engine
