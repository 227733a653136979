/*
 * Builds the JSON text of one batch. The ordered JSON type keeps fields as inserted: install,
 * envelope, then events. An envelope key given twice keeps its first place with the last value,
 * and text that is not valid UTF-8 gets replacement characters instead of throwing.
 */
#include "engine/AnalyticsBatch.h"

#include <nlohmann/json.hpp>

namespace engine {

std::string AnalyticsBatch::Body(const std::string& installId,
                                 const std::vector<std::pair<std::string, std::string>>& envelope,
                                 const std::vector<AnalyticsEvent>& batch) {
    using BatchJson = nlohmann::ordered_json;
    BatchJson body = {{"install", installId}};
    for (const auto& [key, value] : envelope) body[key] = value;
    BatchJson events = BatchJson::array();
    for (const AnalyticsEvent& e : batch) {
        BatchJson j = {{"id", e.id}, {"time", e.time}, {"kind", e.kind}};
        if (!e.status.empty()) j["status"] = e.status;
        j["name"] = e.name;
        events.push_back(std::move(j));
    }
    body["events"] = std::move(events);
    return body.dump(-1, ' ', false, BatchJson::error_handler_t::replace);
}

}  // namespace engine
