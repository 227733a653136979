/*
 * Writes the `attribution` object: whether and how often the client was started, and the
 * configuration it holds. Environment and log level go out as names rather than enum numbers, and
 * nothing in the client is changed.
 */
#include "app/snapshot/SnapshotWriters.h"
#include "engine/AttributionClient.h"
#include "engine/World.h"

namespace Velloren {

void WriteAttribution(SnapshotContext& context, nlohmann::ordered_json& s) {
    const engine::AttributionClient& client = context.world.Get<engine::AttributionClient>();
    const engine::AttributionConfig& config = client.config();
    s["attribution"] = {{"started", client.started()},
                        {"startCount", client.startCount()},
                        {"environment", engine::AttributionClient::EnvironmentName(config.environment)},
                        {"logLevel", engine::AttributionClient::LogLevelName(config.logLevel)},
                        {"background", config.sendInBackground}};
}

}  // namespace Velloren
