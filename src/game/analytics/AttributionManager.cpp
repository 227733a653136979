#include "game/analytics/AttributionManager.h"

#include "engine/AttributionClient.h"
#include "engine/World.h"

namespace Velloren {

void AttributionManager::OnFirstFrame() { InitAttribution(engine::AttributionClient::BuildToken()); }

void AttributionManager::InitAttribution(const std::string& appToken) {
    engine::AttributionClient& client = world().Get<engine::AttributionClient>();
    // Every level reloads the scene; a second start would report a second launch.
    if (client.started()) return;
    engine::AttributionConfig config{appToken, engine::AttributionEnvironment::Production, true};
    config.logLevel = engine::AttributionLogLevel::Info;
    config.sendInBackground = true;
    // The host stays with the client for the run, not with the scene that made it.
    engine::GameObject* host = client.host();
    if (!host) {
        host = &world().CreateObject({.name = engine::AttributionClient::kHostName});
        world().KeepAcrossLoads(*host);
    }
    client.AttachTo(*host);
    client.Start(config);
}

}  // namespace Velloren
