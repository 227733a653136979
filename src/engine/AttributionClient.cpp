#include "engine/AttributionClient.h"

#include "engine/AttributionHost.h"
#include "engine/World.h"

#ifndef VELLOREN_ATTRIBUTION_TOKEN
#error "VELLOREN_ATTRIBUTION_TOKEN must be set by the build"
#endif

namespace engine {

namespace {

const char* LevelName(AttributionLogLevel level) {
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

}  // namespace

void AttributionClient::AttachTo(GameObject& host) {
    if (!host.GetComponent<AttributionHost>()) host.AddComponent<AttributionHost>();
    host_ = host;
}

void AttributionClient::Start(const AttributionConfig& config) {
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
    line += config.environment == AttributionEnvironment::Production ? "production" : "sandbox";
    line += ", log level ";
    line += LevelName(config.logLevel);
    line += config.sendInBackground ? ", sending in background" : ", not sending in background";
    world().log().Info(line);
}

std::string AttributionClient::BuildToken() { return VELLOREN_ATTRIBUTION_TOKEN; }

std::string AttributionClient::MaskToken(const std::string& token) {
    // Short tokens would be mostly visible with two characters shown.
    size_t shown = token.size() > 4 ? 2 : 0;
    return token.substr(0, shown) + std::string(token.size() - shown, '*');
}

}  // namespace engine
