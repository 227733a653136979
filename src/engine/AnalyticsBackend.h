#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AnalyticsQueue;

// What a sender has to tell the game; the game logs it on its own thread.
struct AnalyticsReport {
    // FileError: events were delivered but the queue file could not be rewritten without
    // them, so a later run may send them again.
    enum class Kind { Acknowledged, Failed, FileError };
    Kind kind = Kind::Acknowledged;
    std::string channel;  // empty: the analytics collector
    size_t events = 0;
    // Failed, FileError: what went wrong.
    std::string detail = {};
    // Failed: seconds until the next try.
    double retrySeconds = 0;
};

// Where queued analytics events go (a collector over the network); the Analytics service
// works without one, and then events only wait in their queue. Every call comes from the
// main thread.
class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    // Hands over the queue to send from and the install's id; sending may begin.
    virtual void Attach(std::shared_ptr<AnalyticsQueue> queue, std::string installId) = 0;
    // New events are waiting.
    virtual void Wake() = 0;
    // What happened since the last call.
    virtual std::vector<AnalyticsReport> TakeReports() = 0;
    // True when nothing this backend sends is waiting or on its way.
    virtual bool Idle() const = 0;
    // Stops sending, waiting a short while at most for a batch on its way.
    virtual void Stop() = 0;
};

}  // namespace engine
