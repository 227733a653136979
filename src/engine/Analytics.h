#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AnalyticsBackend.h"
#include "engine/AnalyticsEvent.h"
#include "engine/AnalyticsQueue.h"
#include "engine/ProgressionStatus.h"
#include "engine/RecentRecords.h"
#include "engine/Service.h"

namespace engine {

// The analytics client. Every event is recorded and queued at once; when the world has a
// data folder the queue is the file <dataDir>/analytics.jsonl, one JSON object per line
// ({"id", "time": unix seconds, "kind", "status" (progressions only), "name"}), so what a
// crash interrupts is sent by the next run. A backend, when the program sets one, delivers
// the queue. A failed write is an error line; play goes on.
class Analytics final : public Service {
public:
    // Reads the queue left by earlier runs and the install's id (made on the first run in a
    // data folder).
    explicit Analytics(World& world);
    ~Analytics() override;

    // Safe to call more than once; each call is counted.
    void Initialize();
    bool initialized() const { return initializeCount_ > 0; }
    int initializeCount() const { return initializeCount_; }

    void Progression(ProgressionStatus status, std::string_view name);
    void Design(std::string_view name);
    // Queues a message for another receiver (`channel`) through the same queue and sender.
    // `id` empty: a fresh one; a fixed id lets the receiver drop a message sent twice.
    void Queue(std::string channel, std::string kind, std::string name, std::string id = {});

    // The analytics events of this run (messages of other channels are not among them).
    const std::vector<AnalyticsEvent>& events() const { return events_.items(); }
    const RecentRecords<AnalyticsEvent>& eventsRecords() const { return events_; }
    void ClearEvents() { events_.Clear(); }
    // The queue file; empty when the world has no data folder.
    std::string logPath() const;
    AnalyticsQueue& queue() { return *queue_; }
    // A random id made once per data folder (once per run without one); no personal data.
    const std::string& installId() const { return installId_; }

    // Sets where the queue is delivered; null stops the current backend (waiting a short
    // while at most for a batch on its way) and logs what it had left to say.
    void SetBackend(std::unique_ptr<AnalyticsBackend> backend);
    bool hasBackend() const { return backend_ != nullptr; }
    // Waits, reporting as it goes, until the backend has nothing left to send or `seconds`
    // have passed. True when everything was delivered. For a program about to end.
    bool WaitForDelivery(double seconds);
    // Logs what the backend reported; the frame loop calls this once a frame.
    void DrainReports();
    void OnLateFrame() override { DrainReports(); }

private:
    void Send(AnalyticsEvent event);
    std::string NewId();

    int initializeCount_ = 0;
    RecentRecords<AnalyticsEvent> events_;
    std::mt19937_64 ids_;
    std::string installId_;
    std::shared_ptr<AnalyticsQueue> queue_;
    std::unique_ptr<AnalyticsBackend> backend_;
};

}  // namespace engine
