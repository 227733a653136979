#pragma once

#include <cstdint>
#include <string>

namespace engine {

// One analytics event as sent: kind "progression" or "design"; status "start", "complete" or
// "fail" for progressions, empty for design events. Messages for another receiver (the
// attribution endpoint) travel the same way with their own channel and kinds.
struct AnalyticsEvent {
    std::string kind;
    std::string status;
    std::string name;
    // Unique per event, so a receiver can drop a resend.
    std::string id = {};
    // Unix seconds when the event was made.
    int64_t time = 0;
    // Which receiver it is for; empty: the analytics collector.
    std::string channel = {};
};

}  // namespace engine
