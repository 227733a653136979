#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/AnalyticsBackend.h"

namespace engine {

// One receiver of queued events: the events of channel `name` are posted to `url`.
struct AnalyticsChannel {
    std::string name;  // empty: analytics events
    std::string url;
    // Extra top-level text fields of every batch posted to this receiver.
    std::vector<std::pair<std::string, std::string>> envelope = {};
};

// How long quitting waits at most for a batch on its way before giving it up (it stays queued
// and goes with the next run).
inline constexpr double kAnalyticsQuitWaitSeconds = 2;

struct AnalyticsSenderSettings {
    std::vector<AnalyticsChannel> channels;
    size_t batchSize = 100;
    // Waits between tries while a receiver is down or answers an error: doubled after each
    // failure up to the longest, back to the first after a success.
    double firstRetrySeconds = 1;
    double longestRetrySeconds = 300;
    double quitWaitSeconds = kAnalyticsQuitWaitSeconds;
    double requestTimeoutSeconds = 20;
};

// Posts queued events over HTTP(S) with libcurl (loaded when the first URL is checked; without
// it every receiver is refused, saying why, and the events stay queued), from a thread of its
// own, as
//   {"install": ID, <envelope fields>, "events": [{"id", "time", "kind", "status", "name"}, ...]}
// ("status" on progression events only), oldest first, in batches. Events leave the queue
// only when the receiver answers 2xx; anything else is tried again after a wait. The thread
// reaches the game only through the queue's lock and its own report list: it never logs and
// never touches a scene object.
class AnalyticsSender final : public AnalyticsBackend {
public:
    // Empty when events may be posted to the URL, otherwise why not. Plain http would carry
    // player data in clear, so it is only allowed to this machine (loopback).
    static std::string CheckUrl(const std::string& url);
    // The URL as it may be shown in the log: scheme, host, port and path, never credentials
    // or a query.
    static std::string ShownUrl(const std::string& url);

    // Channels whose URL CheckUrl refuses are left out; refused() says why.
    explicit AnalyticsSender(AnalyticsSenderSettings settings);
    ~AnalyticsSender() override;

    const std::vector<std::string>& refused() const { return refused_; }
    // The channels that will be sent.
    const std::vector<AnalyticsChannel>& channels() const;

    void Attach(std::shared_ptr<AnalyticsQueue> queue, std::string installId) override;
    void Wake() override;
    std::vector<AnalyticsReport> TakeReports() override;
    bool Idle() const override;
    void Stop() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<std::string> refused_;
};

}  // namespace engine
