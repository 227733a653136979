#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/AnalyticsEvent.h"

namespace engine {

// The wire format of a batch of queued events, the same from every sender:
//   {"install": ID, <envelope fields>, "events": [{"id", "time", "kind", "status", "name"}, ...]}
// ("status" on progression events only), in the order given.
class AnalyticsBatch {
public:
    static std::string Body(const std::string& installId,
                            const std::vector<std::pair<std::string, std::string>>& envelope,
                            const std::vector<AnalyticsEvent>& batch);
};

}  // namespace engine
