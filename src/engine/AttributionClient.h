#pragma once

#include <string>

#include "engine/AttributionConfig.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Service.h"

namespace engine {

// The install-attribution client. It records its start and tells the attribution endpoint
// about the install (once per data folder) and the launch (once per run) through the
// analytics queue and sender, on channel kChannel; the app token never appears in full in the
// log, and the queue does not hold it either (the sender adds it to each batch).
class AttributionClient final : public Service {
public:
    // The channel of the analytics queue that carries install and launch messages.
    static constexpr const char* kChannel = "attribution";
    // The name of the object that hosts the client.
    static constexpr const char* kHostName = "AttributionClient";

    explicit AttributionClient(World& world) : Service(world) {}

    // Adds an AttributionHost component to the object (once) and makes it the host.
    void AttachTo(GameObject& host);
    // Records the start and writes one info line with the token masked; the first start of
    // the run queues the launch message, and the install message on the data folder's first.
    // An empty token is refused with an error line. Starting again is allowed and counted.
    void Start(const AttributionConfig& config);

    bool started() const { return startCount_ > 0; }
    int startCount() const { return startCount_; }
    // The configuration of the last accepted start.
    const AttributionConfig& config() const { return config_; }
    // The host object; nullptr when none was attached or it was destroyed.
    GameObject* host() const { return host_.get(); }

    // The app token of this build (a build setting; never a literal in the code).
    static std::string BuildToken();
    // The first two characters of a token followed by asterisks; all asterisks for a token
    // too short to show any of it.
    static std::string MaskToken(const std::string& token);
    static const char* EnvironmentName(AttributionEnvironment environment);  // "production", "sandbox"
    static const char* LogLevelName(AttributionLogLevel level);              // "verbose" ... "suppress"

private:
    void QueueMessages();

    AttributionConfig config_;
    int startCount_ = 0;
    Ref<GameObject> host_;
};

}  // namespace engine
