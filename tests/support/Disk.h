#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A small disk of its own at `path`, a tmpfs of `kb` KB, that a test fills up and frees:
// a full disk as the kernel reports it, no write failure made up in the code. Mounting
// takes the right to (root, here); where that is missing, mounted() is false and why() says so.
class SmallDisk {
public:
    SmallDisk(const std::filesystem::path& path, int kb) : path_(path) {
        std::filesystem::create_directories(path_);
        const std::string options = "size=" + std::to_string(kb) + "k,mode=0755";
        if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0)
            mounted_ = true;
        else
            why_ = std::string("cannot mount a small disk here: ") + std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    // Takes up every byte left with one file.
    void Fill() {
        int fd = ::open((path_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        std::vector<char> block(1024, 'x');
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
        }
        // What a whole block no longer fits into.
        while (fd >= 0 && ::write(fd, block.data(), 1) > 0) {
        }
        if (fd >= 0) ::close(fd);
    }
    void Free() { std::filesystem::remove(path_ / "filler"); }

private:
    std::filesystem::path path_;
    bool mounted_ = false;
    std::string why_;
};

// A folder no file can be made or changed in. The folder's mode would not stop root, who
// runs the tests here, so it is a read-only view of itself when the test may mount one; its
// mode otherwise. ok() is false, with why(), when neither holds.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::filesystem::path& path) : path_(path) {
        if (::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) == 0) {
            mounted_ = true;
            if (::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                why_ = std::string("cannot make the folder read-only: ") + std::strerror(errno);
        } else if (::geteuid() != 0) {
            ::chmod(path_.c_str(), 0500);
            moded_ = true;
        } else {
            why_ = std::string("root writes through a folder's mode, and cannot mount here: ") +
                   std::strerror(errno);
        }
    }
    ~ReadOnlyFolder() { Undo(); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool ok() const { return why_.empty(); }
    const std::string& why() const { return why_; }
    // Writable again.
    void Undo() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
        if (moded_) ::chmod(path_.c_str(), 0700);
        mounted_ = moded_ = false;
    }

private:
    std::filesystem::path path_;
    bool mounted_ = false;
    bool moded_ = false;
    std::string why_;
};

}  // namespace testsupport
