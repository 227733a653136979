#pragma once

#include <string>

#include "app/Options.h"

namespace engine {
class World;
}

namespace Velloren {

// Delivery of the world's analytics queue for the life of the program: a sender set on the
// analytics service when a receiver is configured, removed before the world goes.
class AnalyticsDelivery {
public:
    // How long the headless runner waits at most for its queue to drain before it exits.
    static constexpr double kDrainSeconds = 5;

    // A URL that may not be used is refused with an error line; its events stay queued.
    AnalyticsDelivery(engine::World& world, const Options& options);
    // Removes the sender, waiting a short while at most for a batch on its way.
    ~AnalyticsDelivery();
    AnalyticsDelivery(const AnalyticsDelivery&) = delete;
    AnalyticsDelivery& operator=(const AnalyticsDelivery&) = delete;

    // Waits up to `seconds` for everything queued to be delivered; true when it was.
    bool Drain(double seconds);

    // The receivers in force: the command line's, else the environment's
    // (VELLOREN_ANALYTICS_URL, VELLOREN_ATTRIBUTION_URL), else the build's; empty: none.
    static std::string AnalyticsUrl(const Options& options);
    static std::string AttributionUrl(const Options& options);

private:
    engine::World& world_;
    bool sending_ = false;
};

}  // namespace Velloren
