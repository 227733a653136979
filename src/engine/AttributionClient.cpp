/*
 * Turns a start request into one log line and, on the first accepted start of a run, into messages
 * on the Analytics queue. Start stores the configuration before it calls QueueMessages, which
 * reads the environment back from config_. Two records prevent repeats: startCount_ within a run,
 * and a marker file in the world's data folder from one run to the next. AttachTo belongs before
 * Start, which warns about a missing host but carries on.
 */
#include "engine/AttributionClient.h"

#include <filesystem>

#include "engine/Analytics.h"
#include "engine/AttributionHost.h"
#include "engine/Files.h"
#include "engine/World.h"

#ifndef VELLOREN_ATTRIBUTION_TOKEN
#error "VELLOREN_ATTRIBUTION_TOKEN must be set by the build"
#endif

namespace engine {

const char* AttributionClient::LogLevelName(AttributionLogLevel level) {
    switch (level) {
        case AttributionLogLevel::Verbose:
            return "verbose";
        case AttributionLogLevel::Debug:
            return "debug";
        case AttributionLogLevel::Info:
            return "info";
        case AttributionLogLevel::Warn:
            return "warn";
        case AttributionLogLevel::Error:
            return "error";
        case AttributionLogLevel::Assert:
            return "assert";
        case AttributionLogLevel::Suppress:
            return "suppress";
    }
    return "unknown";
}

const char* AttributionClient::EnvironmentName(AttributionEnvironment environment) {
    return environment == AttributionEnvironment::Production ? "production" : "sandbox";
}

void AttributionClient::AttachTo(GameObject& host) {
    // Attaching the same object again adds no second component. Attaching a different one moves
    // host_ but leaves the earlier object's component in place.
    if (!host.GetComponent<AttributionHost>()) host.AddComponent<AttributionHost>();
    host_ = host;
}

void AttributionClient::Start(const AttributionConfig& config) {
    // Refused before any state changes, so started(), startCount() and config() keep what the last
    // accepted start left.
    if (config.appToken.empty()) {
        world().log().Error("attribution client not started: the app token is empty");
        return;
    }
    if (!host_) world().log().Warning("attribution client started without a host object");
    config_ = config;
    ++startCount_;
    std::string line = "attribution client started";
    if (startCount_ > 1) line += " again";
    line += ": token " + MaskToken(config.appToken) + ", ";
    line += EnvironmentName(config.environment);
    line += ", log level ";
    line += LogLevelName(config.logLevel);
    line += config.sendInBackground ? ", sending in background" : ", not sending in background";
    world().log().Info(line);
    // Later starts replace config_ but queue nothing, so a changed environment does not reach
    // messages already queued.
    if (startCount_ == 1) QueueMessages();
}

void AttributionClient::QueueMessages() {
    Analytics& analytics = world().Get<Analytics>();
    const char* environment = EnvironmentName(config_.environment);
    const std::string& dir = world().dataDir();
    // Without a data folder the path stays empty: the install message is then queued on every
    // run's first start and no marker is written.
    std::string marker =
        dir.empty() ? std::string() : (std::filesystem::path(dir) / "attribution-install").string();
    if (marker.empty() || !Files::Exists(marker)) {
        // Queued before the marker is written: a crash in between queues it once more, under
        // the same id, which the endpoint drops.
        analytics.Queue(kChannel, "install", environment, "install-" + analytics.installId());
        if (!marker.empty())
            if (std::string error =
                    Files::WriteTextAtomic(marker, analytics.installId() + "\n", Files::Reach::Owner);
                !error.empty())
                world().log().Error("attribution: install not marked as reported: " + error);
    }
    analytics.Queue(kChannel, "launch", environment);
}

std::string AttributionClient::BuildToken() { return VELLOREN_ATTRIBUTION_TOKEN; }

std::string AttributionClient::MaskToken(const std::string& token) {
    // Short tokens would be mostly visible with two characters shown.
    size_t shown = token.size() > 4 ? 2 : 0;
    // The length is kept: "abcdef" gives "ab****", while "abcd" gives "****".
    return token.substr(0, shown) + std::string(token.size() - shown, '*');
}

}  // namespace engine
