#include "engine/Analytics.h"

#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/Files.h"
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
    events_.Add(event);
    std::string path = logPath();
    if (path.empty()) return;
    nlohmann::ordered_json line = {{"time", static_cast<int64_t>(std::time(nullptr))}, {"kind", event.kind}};
    if (!event.status.empty()) line["status"] = event.status;
    line["name"] = event.name;
    // A name that is not valid UTF-8 is written with replacement characters, not dropped.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    if (std::string error = Files::AppendText(path, text); !error.empty())
        world().log().Error("analytics event " + event.name + " not written to " + path + ": " + error);
}

}  // namespace engine
