/*
 * Delivers queued events to their receivers over HTTP from one background thread. The constructor
 * keeps the channels whose URL passes the check, Attach opens the curl handles and starts the
 * thread, and Run then loops: flush the queue, take the oldest batch of a receiver that is due,
 * post it, and remove it from the queue once a 2xx answer came. Wake and Stop reach the loop
 * through flags under one mutex, while results come back through a report list with its own lock.
 * Stop has to join the thread before the handles are freed.
 */
#include "engine/AnalyticsSender.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/AnalyticsBatch.h"
#include "engine/AnalyticsQueue.h"
#include "engine/CollectorUrl.h"
#include "engine/desktop/CurlLibrary.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// The parts of a URL as curl reads it; not ok when curl cannot read it. Needs a usable curl.
CollectorUrl Parse(const CurlLibrary& curl, const std::string& url) {
    CollectorUrl parts;
    CURLU* h = curl.url();
    if (!h) return parts;
    if (curl.url_set(h, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        auto get = [&](CURLUPart what, std::string& out) {
            char* text = nullptr;
            if (curl.url_get(h, what, &text, 0) != CURLUE_OK) return false;
            out = text;
            curl.free_text(text);
            return true;
        };
        parts.ok = get(CURLUPART_SCHEME, parts.scheme) && get(CURLUPART_HOST, parts.host);
        get(CURLUPART_PORT, parts.port);
        get(CURLUPART_PATH, parts.path);
    }
    curl.url_cleanup(h);
    return parts;
}

// Curl takes any other count than the one it passed in as a write error and fails the transfer, so
// the whole size is claimed although nothing is kept.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

std::string AnalyticsSender::CheckUrl(const std::string& url) {
    // Without curl nothing can be posted anywhere: every receiver is refused, and says why.
    const CurlLibrary& curl = CurlLibrary::Shared();
    if (!curl.ok()) return curl.error() + ", so nothing can be sent";
    return Parse(curl, url).Problem(url);
}

std::string AnalyticsSender::ShownUrl(const std::string& url) {
    const CurlLibrary& curl = CurlLibrary::Shared();
    return curl.ok() ? Parse(curl, url).Shown() : CollectorUrl{}.Shown();
}

// Once Attach has started the thread, the retry state and curl handles of the receivers belong to
// it. Other threads read only the channel names, which no longer change, and so need no lock for
// them.
struct AnalyticsSender::Impl {
    struct Receiver {
        AnalyticsChannel channel;
        CURL* easy = nullptr;
        double backoff = 0;
        Clock::time_point retryAt{};
    };

    explicit Impl(AnalyticsSenderSettings s) : settings(std::move(s)) {}
    ~Impl() {
        // Handles exist only once a receiver was accepted, which took a usable curl.
        for (Receiver& r : receivers)
            if (r.easy) CurlLibrary::Shared().easy_cleanup(r.easy);
        if (multi) CurlLibrary::Shared().multi_cleanup(multi);
    }

    void Run();
    // Posts one batch; true on a 2xx answer, otherwise `why` says what went wrong.
    bool Post(Receiver& r, const std::vector<AnalyticsEvent>& batch, std::string& why);
    std::string Body(const Receiver& r, const std::vector<AnalyticsEvent>& batch) const;
    void Report(AnalyticsReport report) {
        std::lock_guard lock(reportMutex);
        reports.push_back(std::move(report));
    }

    AnalyticsSenderSettings settings;
    std::vector<Receiver> receivers;
    // Carries the transfers of all receivers, one at a time, and keeps connections open between
    // batches. Stop can interrupt a wait on it from another thread.
    CURLM* multi = nullptr;
    std::shared_ptr<AnalyticsQueue> queue;
    std::string installId;
    std::thread thread;

    // Guards woken, stopping, quitBy and inFlight.
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool woken = false;
    bool stopping = false;
    bool inFlight = false;
    // Set by the first Stop only, so a second call, such as the destructor's, does not extend the
    // wait.
    Clock::time_point quitBy{};
    // Read without the lock inside a transfer.
    std::atomic<bool> quitting{false};

    std::mutex reportMutex;
    std::vector<AnalyticsReport> reports;
};

AnalyticsSender::AnalyticsSender(AnalyticsSenderSettings settings) {
    std::vector<AnalyticsChannel> channels = std::move(settings.channels);
    settings.channels.clear();
    // A batch size of 0 would fetch empty batches forever and post nothing.
    settings.batchSize = std::max<size_t>(settings.batchSize, 1);
    impl_ = std::make_unique<Impl>(std::move(settings));
    for (AnalyticsChannel& c : channels) {
        if (std::string why = CheckUrl(c.url); !why.empty()) {
            refused_.push_back(why);
            continue;
        }
        // The copy comes before the move below, which empties `c`. Both lists hold the accepted
        // channels in the same order.
        impl_->settings.channels.push_back(c);
        impl_->receivers.push_back({std::move(c)});
    }
}

// The thread uses impl_, so it has to end before the members are destroyed.
AnalyticsSender::~AnalyticsSender() { Stop(); }

const std::vector<AnalyticsChannel>& AnalyticsSender::channels() const { return impl_->settings.channels; }

void AnalyticsSender::Attach(std::shared_ptr<AnalyticsQueue> queue, std::string installId) {
    Impl& m = *impl_;
    // A second call while the thread exists changes nothing. With no receiver the queue is not
    // even kept, which makes Idle answer true.
    if (m.thread.joinable() || m.receivers.empty()) return;
    m.queue = std::move(queue);
    m.installId = std::move(installId);
    const CurlLibrary& curl = CurlLibrary::Shared();
    m.multi = curl.multi_init();
    for (Impl::Receiver& r : m.receivers) {
        r.easy = curl.easy_init();
        r.backoff = m.settings.firstRetrySeconds;
    }
    m.thread = std::thread([&m] { m.Run(); });
}

void AnalyticsSender::Wake() {
    {
        // Setting the flag under the lock keeps a wake-up from falling between the loop's test of
        // it and its sleep.
        std::lock_guard lock(impl_->mutex);
        impl_->woken = true;
    }
    impl_->wake.notify_one();
}

std::vector<AnalyticsReport> AnalyticsSender::TakeReports() {
    std::lock_guard lock(impl_->reportMutex);
    return std::exchange(impl_->reports, {});
}

bool AnalyticsSender::Idle() const {
    const Impl& m = *impl_;
    if (!m.queue) return true;
    {
        // The flag stays up until the result of a post has been reported. Looking at the queue
        // alone could answer true after the events were removed but before their report was in the
        // list.
        std::lock_guard lock(m.mutex);
        if (m.inFlight) return false;
    }
    for (const Impl::Receiver& r : m.receivers)
        if (m.queue->size(r.channel.name) > 0) return false;
    return true;
}

void AnalyticsSender::Stop() {
    Impl& m = *impl_;
    {
        std::lock_guard lock(m.mutex);
        if (!m.stopping) {
            m.stopping = true;
            m.quitBy = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(m.settings.quitWaitSeconds));
        }
    }
    // Follows quitBy, so a transfer that sees this flag finds the deadline already set.
    m.quitting = true;
    m.wake.notify_one();
    // Ends a poll in progress, so the transfer notices the quit at once.
    if (m.multi) CurlLibrary::Shared().multi_wakeup(m.multi);
    if (m.thread.joinable()) m.thread.join();
}

void AnalyticsSender::Impl::Run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
        // Cleared before the queue is read: a Wake that comes during the round sets it again, and
        // the wait at the end returns immediately.
        woken = false;
        lock.unlock();
        bool sent = false;
        // Off the frame: what the game appended reaches the disk before it is posted. A flush
        // that fails is tried again next round, and when the queue closes.
        queue->Sync();
        // The maximum means that no receiver with queued events is waiting for a retry, so the
        // sleep needs no time limit.
        Clock::time_point nextTry = Clock::time_point::max();
        for (Receiver& r : receivers) {
            Clock::time_point now = Clock::now();
            if (r.retryAt > now) {
                if (queue->size(r.channel.name) > 0) nextTry = std::min(nextTry, r.retryAt);
                continue;
            }
            std::vector<AnalyticsEvent> batch = queue->Oldest(r.channel.name, settings.batchSize);
            if (batch.empty()) continue;
            {
                std::lock_guard flight(mutex);
                // Stop may have come while the batch was read; no new post is begun after it.
                if (stopping) break;
                inFlight = true;
            }
            sent = true;
            std::string why;
            if (Post(r, batch, why)) {
                std::vector<std::string> ids;
                for (const AnalyticsEvent& e : batch) ids.push_back(e.id);
                std::string error = queue->Remove(ids);
                Report({AnalyticsReport::Kind::Acknowledged, r.channel.name, batch.size()});
                if (!error.empty())
                    Report({AnalyticsReport::Kind::FileError, r.channel.name, batch.size(), error});
                // One success wipes out the whole series of failures.
                r.backoff = settings.firstRetrySeconds;
                r.retryAt = {};
            } else if (!quitting) {
                // The batch was not removed, so it is read again after the wait. With the default
                // settings the waits are 1, 2, 4 and so on to 256, then 300 seconds. A failure
                // during quitting is neither reported nor waited for.
                Report({AnalyticsReport::Kind::Failed, r.channel.name, batch.size(), why, r.backoff});
                r.retryAt = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(r.backoff));
                r.backoff = std::min(r.backoff * 2, settings.longestRetrySeconds);
            }
            std::lock_guard flight(mutex);
            inFlight = false;
        }
        lock.lock();
        // After a post, whether it worked or not, another round follows without sleeping: a
        // backlog of 250 events with batches of 100 goes out as 100, 100 and 50.
        if (sent || stopping) continue;
        // A wake-up during a receiver's wait does not cut the wait short: new events join
        // the queue and go with the next try.
        if (nextTry == Clock::time_point::max())
            wake.wait(lock, [&] { return woken || stopping; });
        else
            wake.wait_until(lock, nextTry, [&] { return woken || stopping; });
    }
}

std::string AnalyticsSender::Impl::Body(const Receiver& r, const std::vector<AnalyticsEvent>& batch) const {
    return AnalyticsBatch::Body(installId, r.channel.envelope, batch);
}

bool AnalyticsSender::Impl::Post(Receiver& r, const std::vector<AnalyticsEvent>& batch, std::string& why) {
    const CurlLibrary& curl = CurlLibrary::Shared();
    std::string body = Body(r, batch);
    CURL* easy = r.easy;
    // Starts zeroed, so an empty first character later means that curl wrote no message.
    char error[CURL_ERROR_SIZE] = {};
    curl_slist* headers = curl.slist_append(nullptr, "Content-Type: application/json");
    curl.easy_setopt(easy, CURLOPT_URL, r.channel.url.c_str());
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its timeouts, which is not sound in a program with several
    // threads.
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // Curl keeps this pointer without copying the text, so `body` has to outlive the transfer.
    curl.easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
    curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.requestTimeoutSeconds * 1000));
    curl.easy_setopt(easy, CURLOPT_USERAGENT, "velloren-analytics");

    curl.multi_add_handle(multi, easy);
    int running = 1;
    bool abandoned = false;
    CURLcode result = CURLE_OK;
    while (running) {
        if (curl.multi_perform(multi, &running) != CURLM_OK) break;
        if (!running) break;
        if (quitting) {
            std::lock_guard lock(mutex);
            if (Clock::now() >= quitBy) {
                abandoned = true;
                break;
            }
        }
        // Sleeps until there is network activity, a wake-up, or 100 ms have passed, so the quit
        // deadline is tested regularly even when the receiver is silent.
        curl.multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    int left = 0;
    // The result has to be read before the handle is removed, as removal discards its messages.
    while (CURLMsg* msg = curl.multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) result = msg->data.result;
    curl.multi_remove_handle(multi, easy);
    curl.slist_free_all(headers);

    long status = 0;
    curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // The handle keeps pointers to this call's body and buffers otherwise.
    curl.easy_reset(easy);

    // Tested first because an abandoned transfer leaves `result` at CURLE_OK. If a 200 header had
    // arrived before the rest of the answer, the batch would otherwise count as delivered.
    if (abandoned) {
        why = "given up: the program is quitting";
        return false;
    }
    if (result != CURLE_OK) {
        why = error[0] ? error : curl.easy_strerror(result);
        return false;
    }
    if (status >= 200 && status < 300) return true;
    why = status == 0 ? "no answer" : "HTTP " + std::to_string(status);
    return false;
}

}  // namespace engine
