/*
 * Passes each line to standard error, unless echo is off, and then to the sinks in the order they
 * were added. LogCapture is such a sink for as long as it lives, and its destructor calls the log,
 * so the log must outlive it.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    thread_.Check("engine::Log::Write");
    LogLine line{level, std::string(text)};
    if (echo_) std::fprintf(stderr, "%s: %s\n", LogLevelName(level), line.text.c_str());
    // A sink may remove itself while being called: walk a copy.
    auto sinks = sinks_;
    // A sink added or removed during this loop still misses or gets this line.
    for (auto& e : sinks) e.sink(line);
}

int Log::AddSink(Sink sink) {
    thread_.Check("engine::Log::AddSink");
    int id = nextId_++;
    sinks_.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    thread_.Check("engine::Log::RemoveSink");
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

LogCapture::LogCapture(Log& log) : log_(log) {
    id_ = log_.AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { log_.RemoveSink(id_); }

// Counts lines equal to the whole text, not lines that contain it.
int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace engine
