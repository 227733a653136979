#pragma once

#include <string>

namespace engine {

// One analytics event as sent: kind "progression" or "design"; status "start", "complete" or
// "fail" for progressions, empty for design events.
struct AnalyticsEvent {
    std::string kind;
    std::string status;
    std::string name;
};

}  // namespace engine
