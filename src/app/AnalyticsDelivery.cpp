/*
 * Chooses where queued analytics events and attribution messages go, and attaches a sender to the
 * world's analytics service while this object lives. The constructor turns each configured URL
 * into a channel and installs the sender only if at least one channel is accepted; `sending_`
 * records that, and both `Drain` and the destructor do nothing without it. The world must outlive
 * this object, which keeps a reference to it.
 */
#include "app/AnalyticsDelivery.h"

#include <cstdlib>
#include <memory>

#include "engine/Analytics.h"
#include "engine/AnalyticsSender.h"
#include "engine/AttributionClient.h"
#include "engine/World.h"

#ifndef VELLOREN_ANALYTICS_URL
#error "VELLOREN_ANALYTICS_URL must be set by the build"
#endif
#ifndef VELLOREN_ATTRIBUTION_URL
#error "VELLOREN_ATTRIBUTION_URL must be set by the build"
#endif

namespace Velloren {

namespace {

// A flag or variable that is set wins even when it holds an empty string, so an empty value
// switches off a receiver the build names.
std::string Setting(const std::optional<std::string>& flag, const char* variable, const char* built) {
    if (flag) return *flag;
    if (const char* env = std::getenv(variable)) return env;
    return built;
}

}  // namespace

std::string AnalyticsDelivery::AnalyticsUrl(const Options& options) {
    return Setting(options.analyticsUrl, "VELLOREN_ANALYTICS_URL", VELLOREN_ANALYTICS_URL);
}

std::string AnalyticsDelivery::AttributionUrl(const Options& options) {
    return Setting(options.attributionUrl, "VELLOREN_ATTRIBUTION_URL", VELLOREN_ATTRIBUTION_URL);
}

AnalyticsDelivery::AnalyticsDelivery(engine::World& world, const Options& options) : world_(world) {
    engine::AnalyticsSenderSettings settings;
    if (std::string url = AnalyticsUrl(options); !url.empty()) settings.channels.push_back({"", url});
    if (std::string url = AttributionUrl(options); !url.empty())
        settings.channels.push_back(
            {engine::AttributionClient::kChannel, url, {{"app", engine::AttributionClient::BuildToken()}}});
    if (settings.channels.empty()) return;
    auto sender = std::make_unique<engine::AnalyticsSender>(settings);
    for (const std::string& why : sender->refused())
        world.log().Error("analytics: receiver refused: " + why + "; its events stay queued on this machine");
    if (sender->channels().empty()) return;
    for (const engine::AnalyticsChannel& c : sender->channels())
        world.log().Info(std::string("analytics: ") + (c.name.empty() ? "events" : c.name + " messages") +
                         " go to " + engine::AnalyticsSender::ShownUrl(c.url));
    // The channels are logged before this line because the move leaves `sender` empty.
    world.Get<engine::Analytics>().SetBackend(std::move(sender));
    sending_ = true;
}

AnalyticsDelivery::~AnalyticsDelivery() {
    if (sending_) world_.Get<engine::Analytics>().SetBackend(nullptr);
}

bool AnalyticsDelivery::Drain(double seconds) {
    // False here means that there is no sender, not that time ran out, and no warning is logged.
    if (!sending_) return false;
    engine::Analytics& analytics = world_.Get<engine::Analytics>();
    if (analytics.WaitForDelivery(seconds)) return true;
    world_.log().Warning("analytics: " + std::to_string(analytics.queue().size()) +
                         " events still queued; they go with the next run");
    return false;
}

}  // namespace Velloren
