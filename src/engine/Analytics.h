#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/AnalyticsEvent.h"
#include "engine/ProgressionStatus.h"
#include "engine/RecentRecords.h"
#include "engine/Service.h"

namespace engine {

// The analytics client. Events are recorded and, when the world has a data folder, appended
// at once to <dataDir>/analytics.jsonl, one JSON object per line: {"time": unix seconds,
// "kind", "status" (progressions only), "name"}. A failed write is an error line; play goes on.
class Analytics final : public Service {
public:
    explicit Analytics(World& world) : Service(world) {}

    // Safe to call more than once; each call is counted.
    void Initialize();
    bool initialized() const { return initializeCount_ > 0; }
    int initializeCount() const { return initializeCount_; }

    void Progression(ProgressionStatus status, std::string_view name);
    void Design(std::string_view name);

    const std::vector<AnalyticsEvent>& events() const { return events_.items(); }
    const RecentRecords<AnalyticsEvent>& eventsRecords() const { return events_; }
    void ClearEvents() { events_.Clear(); }
    // The event log file; empty when the world has no data folder.
    std::string logPath() const;

private:
    void Send(AnalyticsEvent event);

    int initializeCount_ = 0;
    RecentRecords<AnalyticsEvent> events_;
};

}  // namespace engine
