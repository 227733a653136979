#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Files.h"

namespace testsupport {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;  // the exit status; -1 when it did not exit by itself in time
    std::string out, err;
    long peakKb = 0;  // the child's largest resident set
};

// The file's bytes; empty when it cannot be read.
inline std::string ReadFile(const fs::path& p) { return engine::Files::ReadText(p.string()).value_or(""); }

// A child process with standard input from a file and its outputs into files of `dir`.
class Child {
public:
    Child(const std::vector<std::string>& args, const fs::path& dir, const std::vector<std::string>& env = {},
          const std::string& input = {})
        : dir_(dir) {
        std::ofstream(dir / "in") << input;
        pid_ = fork();
        if (pid_ == 0) {
            int in = open((dir / "in").c_str(), O_RDONLY);
            int out = open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0 && !done_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Waits for the exit, killing the child past `seconds`.
    Outcome Wait(double seconds = 60) {
        Outcome r;
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = exitStatus_;
        struct rusage usage {};
        while (!done_ && wait4(pid_, &status, WNOHANG, &usage) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                done_ = true;
                r.out = ReadFile(dir_ / "out");
                r.err = ReadFile(dir_ / "err");
                return r;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        done_ = true;
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.peakKb = usage.ru_maxrss;
        r.out = ReadFile(dir_ / "out");
        r.err = ReadFile(dir_ / "err");
        return r;
    }
    // Nothing once the child has been reaped: its number may be another process's by then.
    void Signal(int sig) {
        if (!done_) kill(pid_, sig);
    }
    bool running() const { return !done_; }
    // The child's largest resident set so far, in KB; 0 once it has ended.
    long PeakKbSoFar() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; !done_ && std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
        return 0;
    }
    // Stops the child where it is and asks `caught`; kills it there when that holds, lets it go
    // on otherwise. False when it was let go, or was not running any more (see running()).
    template <class Pred>
    bool KillIfStoppedWhere(Pred caught) {
        int status = 0;
        if (done_ || kill(pid_, SIGSTOP) != 0 || waitpid(pid_, &status, WUNTRACED) != pid_) return false;
        if (!WIFSTOPPED(status)) {
            done_ = true;  // it ended before it could be stopped
            exitStatus_ = status;
            return false;
        }
        if (caught()) {
            kill(pid_, SIGKILL);
            kill(pid_, SIGCONT);
            return true;
        }
        kill(pid_, SIGCONT);
        return false;
    }
    std::string Err() const { return ReadFile(dir_ / "err"); }

private:
    fs::path dir_;
    pid_t pid_ = -1;
    bool done_ = false;
    int exitStatus_ = 0;  // when the child was reaped before Wait
};

}  // namespace testsupport
