#include "engine/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/World.h"

namespace engine {

namespace {

const char* StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "";
}

// Appends one line with a single write, flushed to disk before returning. Empty on success,
// otherwise what went wrong.
std::string AppendLine(const std::string& path, const std::string& line) {
    std::error_code ec;
    std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return std::string("cannot open: ") + std::strerror(errno);
    std::string error;
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::string("cannot write: ") + std::strerror(errno);
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (error.empty() && ::fsync(fd) != 0) error = std::string("cannot flush: ") + std::strerror(errno);
    if (::close(fd) != 0 && error.empty()) error = std::string("cannot close: ") + std::strerror(errno);
    return error;
}

}  // namespace

void Analytics::Initialize() { ++initializeCount_; }

void Analytics::Progression(ProgressionStatus status, std::string_view name) {
    Send({"progression", StatusName(status), std::string(name)});
}

void Analytics::Design(std::string_view name) { Send({"design", "", std::string(name)}); }

std::string Analytics::logPath() const {
    const std::string& dir = world().dataDir();
    return dir.empty() ? std::string() : (std::filesystem::path(dir) / "analytics.jsonl").string();
}

void Analytics::Send(AnalyticsEvent event) {
    events_.push_back(event);
    std::string path = logPath();
    if (path.empty()) return;
    nlohmann::ordered_json line = {{"time", static_cast<int64_t>(std::time(nullptr))}, {"kind", event.kind}};
    if (!event.status.empty()) line["status"] = event.status;
    line["name"] = event.name;
    // A name that is not valid UTF-8 is written with replacement characters, not dropped.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    if (std::string error = AppendLine(path, text); !error.empty())
        world().log().Error("analytics event " + event.name + " not written to " + path + ": " + error);
}

}  // namespace engine
