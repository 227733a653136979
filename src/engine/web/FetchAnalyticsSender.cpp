// The web build's AnalyticsSender: the same queue, batches, wire format, backoff and
// acknowledgement as the desktop's, posted with the page's fetch from the main thread. A post
// is started and then looked at once a frame, so a frame never waits on the network.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

#include "engine/AnalyticsBatch.h"
#include "engine/AnalyticsQueue.h"
#include "engine/AnalyticsSender.h"
#include "engine/CollectorUrl.h"
#include "engine/web/Browser.h"

namespace engine {

namespace {

using FetchClock = std::chrono::steady_clock;

// scheme://[user[:password]@]host[:port][/path][?query][#fragment], as far as the sender needs.
CollectorUrl ParseFetchUrl(const std::string& url) {
    // Only the last step sets `ok`; an early return hands back what was parsed up to there.
    CollectorUrl parts;
    const size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return parts;
    parts.scheme = url.substr(0, colon);
    for (char& c : parts.scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return parts;
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::string rest = url.substr(colon + 3);
    const size_t end = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, end);
    std::string tail = end == std::string::npos ? std::string() : rest.substr(end);
    // The last '@' ends the user part, so a password with an '@' in it is dropped whole.
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    // A bracketed IPv6 host has colons of its own, so the port is looked for only after the ']'.
    // The brackets stay part of the host.
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return parts;
        parts.host = authority.substr(0, close + 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return parts;
            parts.port = authority.substr(close + 2);
        }
    } else {
        const size_t portAt = authority.find(':');
        parts.host = authority.substr(0, portAt);
        if (portAt != std::string::npos) parts.port = authority.substr(portAt + 1);
    }
    // An empty port passes: "host:" parses like "host".
    for (char c : parts.port)
        if (!std::isdigit(static_cast<unsigned char>(c))) return parts;
    for (char c : parts.host)
        if (static_cast<unsigned char>(c) <= 0x20 || c == '/' || c == '\\') return parts;
    if (parts.host.empty()) return parts;
    std::transform(parts.host.begin(), parts.host.end(), parts.host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The path goes without query and fragment; a tail such as "?x=1" leaves it empty, which
    // becomes "/".
    parts.path = tail.substr(0, tail.find_first_of("?#"));
    if (parts.path.empty()) parts.path = "/";
    parts.ok = true;
    return parts;
}

}  // namespace

// clang-format off
// Starts a POST; returns its token. The answer waits in Module.vellorenPosts for the poll.
EM_JS(int, velloren_post_start, (const char* url, const char* body, double timeoutMs), {
    if (!Module.vellorenPosts) { Module.vellorenPosts = {}; Module.vellorenNextPost = 1; }
    var token = Module.vellorenNextPost++;
    var entry = {done: false, status: 0, error: ""};
    Module.vellorenPosts[token] = entry;
    var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
    var timer = controller ? setTimeout(function() { controller.abort(); }, timeoutMs) : 0;
    try {
        // Copied into a script string before the call returns, since the caller's buffer lives
        // only until then while the post runs on.
        body = UTF8ToString(body);
        fetch(UTF8ToString(url), {
            method: 'POST',
            headers: {'Content-Type': 'application/json'},
            body: body,
            mode: 'cors',
            credentials: 'omit',
            // Lets a post outlive the page's closing; the browser allows it for small bodies only.
            keepalive: body.length < 60000,
            signal: controller ? controller.signal : undefined
        }).then(function(response) {
            // Any HTTP answer lands here, a 404 or 500 too; fetch rejects only when no usable
            // response came. Finish judges the status.
            entry.status = response.status;
            entry.done = true;
        }, function(e) {
            // The only abort comes from the timer above, so an AbortError means the time ran out.
            entry.error = (e && e.name === 'AbortError') ? 'timed out' : String(e && e.message ? e.message : e);
            entry.done = true;
        }).finally(function() { if (timer) clearTimeout(timer); });
    } catch (e) {
        // A throw before the post got going is recorded as an ended post, so the caller learns of
        // it through the poll like any other failure.
        entry.error = String(e && e.message ? e.message : e);
        entry.done = true;
    }
    return token;
});

// 1 when the post has ended (its status, or 0 with *error set), 0 while it runs.
EM_JS(int, velloren_post_poll, (int token, int* status, char** error), {
    var entry = Module.vellorenPosts && Module.vellorenPosts[token];
    if (!entry) { HEAP32[status >> 2] = 0; HEAPU32[error >> 2] = allocateUTF8('lost'); return 1; }
    if (!entry.done) return 0;
    delete Module.vellorenPosts[token];
    HEAP32[status >> 2] = entry.status;
    HEAPU32[error >> 2] = entry.error ? allocateUTF8(entry.error) : 0;
    return 1;
});

// Drops the record without aborting the request. A late answer still writes to its own `entry`,
// which nothing looks up any more.
EM_JS(void, velloren_post_forget, (int token), {
    if (Module.vellorenPosts) delete Module.vellorenPosts[token];
});
// clang-format on

struct AnalyticsSender::Impl {
    // One collector's state. Each has at most one post under way and its own backoff, so a failing
    // collector holds up no other.
    struct Receiver {
        AnalyticsChannel channel;
        double backoff = 0;
        FetchClock::time_point retryAt{};
        // The post on its way (0: none) and the ids it carries.
        int token = 0;
        // Fixed when the post starts, so that an acknowledgement removes exactly what was sent and
        // not events queued since.
        std::vector<std::string> ids;
    };

    // Holds what outlives a single call. Pump moves every receiver forward and Finish settles an
    // ended post; `queue` stays null until Attach, and until then Pump does nothing.
    explicit Impl(AnalyticsSenderSettings s) : settings(std::move(s)) {}

    void Pump();
    void Finish(Receiver& r, int status, const std::string& error);
    std::string Body(const Receiver& r, const std::vector<AnalyticsEvent>& batch) const;

    AnalyticsSenderSettings settings;
    std::vector<Receiver> receivers;
    std::shared_ptr<AnalyticsQueue> queue;
    std::string installId;
    bool stopped = false;
    // Gathers until TakeReports empties it.
    std::vector<AnalyticsReport> reports;
};

// Empty when the address can be used; the constructor relies on that.
std::string AnalyticsSender::CheckUrl(const std::string& url) { return ParseFetchUrl(url).Problem(url); }

std::string AnalyticsSender::ShownUrl(const std::string& url) { return ParseFetchUrl(url).Shown(); }

// Sorts the channels into accepted ones, each with a receiver, and reasons in `refused_`. The list
// is taken out of the settings first, so that `channels()` shows only the accepted ones.
AnalyticsSender::AnalyticsSender(AnalyticsSenderSettings settings) {
    std::vector<AnalyticsChannel> channels = std::move(settings.channels);
    settings.channels.clear();
    // A batch size of zero would leave nothing to send, so at least one event goes in each post.
    settings.batchSize = std::max<size_t>(settings.batchSize, 1);
    impl_ = std::make_unique<Impl>(std::move(settings));
    for (AnalyticsChannel& c : channels) {
        if (std::string why = CheckUrl(c.url); !why.empty()) {
            refused_.push_back(why);
            continue;
        }
        // Copied here before the move below empties `c`.
        impl_->settings.channels.push_back(c);
        Impl::Receiver receiver;
        receiver.channel = std::move(c);
        impl_->receivers.push_back(std::move(receiver));
    }
}

AnalyticsSender::~AnalyticsSender() { Stop(); }

const std::vector<AnalyticsChannel>& AnalyticsSender::channels() const { return impl_->settings.channels; }

// Only the first queue counts; later calls change nothing. With no accepted channel the queue is
// not even held, which leaves Idle true. The backoffs are set before the Pump, which may at once
// post events already in the queue.
void AnalyticsSender::Attach(std::shared_ptr<AnalyticsQueue> queue, std::string installId) {
    Impl& m = *impl_;
    if (m.queue || m.receivers.empty()) return;
    m.queue = std::move(queue);
    m.installId = std::move(installId);
    for (Impl::Receiver& r : m.receivers) r.backoff = m.settings.firstRetrySeconds;
    m.Pump();
}

void AnalyticsSender::Wake() {
    // What the game appended goes to the page's lasting storage, then out.
    Browser::SaveDataFolder();
    impl_->Pump();
}

// Pumps first, so a post that has just ended is among the reports returned. Each report is handed
// out once.
std::vector<AnalyticsReport> AnalyticsSender::TakeReports() {
    impl_->Pump();
    return std::exchange(impl_->reports, {});
}

// A receiver waiting out its backoff has no post under way, but its events are still queued, so it
// counts as busy.
bool AnalyticsSender::Idle() const {
    const Impl& m = *impl_;
    if (!m.queue) return true;
    for (const Impl::Receiver& r : m.receivers)
        if (r.token != 0 || m.queue->size(r.channel.name) > 0) return false;
    return true;
}

// May be called before the destructor, which calls it again: the second call returns at once. Pump
// starts and polls nothing afterwards, while reports already gathered can still be taken.
void AnalyticsSender::Stop() {
    Impl& m = *impl_;
    if (m.stopped) return;
    m.stopped = true;
    // A page cannot wait for an answer: a post on its way is let go, and its events stay
    // queued for the next visit (the collector drops an id it already took).
    for (Impl::Receiver& r : m.receivers)
        if (r.token != 0) {
            velloren_post_forget(r.token);
            r.token = 0;
        }
}

// Moves each receiver one step without waiting: polls its post if there is one, otherwise starts
// the next once the retry time has passed and events are queued.
void AnalyticsSender::Impl::Pump() {
    if (!queue || stopped) return;
    const FetchClock::time_point now = FetchClock::now();
    for (Receiver& r : receivers) {
        if (r.token != 0) {
            int status = 0;
            char* error = nullptr;
            if (!velloren_post_poll(r.token, &status, &error)) continue;
            std::string why = error ? error : "";
            // The script allocated the text on the C heap, so it is freed here after the copy; a
            // null pointer is fine for free.
            std::free(error);
            // Cleared first, so the receiver is free again; its next post starts at a later Pump
            // at the earliest.
            r.token = 0;
            Finish(r, status, why);
            continue;
        }
        if (r.retryAt > now) continue;
        // Read afresh for each post. Events leave the queue only on an acknowledgement, so those
        // of a failed post are picked up again.
        std::vector<AnalyticsEvent> batch = queue->Oldest(r.channel.name, settings.batchSize);
        if (batch.empty()) continue;
        r.ids.clear();
        for (const AnalyticsEvent& e : batch) r.ids.push_back(e.id);
        const std::string body = Body(r, batch);
        // Tokens count from 1, which keeps 0 free to mean no post. The timeout goes from seconds
        // to the milliseconds setTimeout takes.
        r.token =
            velloren_post_start(r.channel.url.c_str(), body.c_str(), settings.requestTimeoutSeconds * 1000);
    }
}

// Settles the post whose ids are in `r.ids`: a 2xx status removes the events and clears the wait,
// anything else leaves them queued and sets the next try.
void AnalyticsSender::Impl::Finish(Receiver& r, int status, const std::string& error) {
    const size_t count = r.ids.size();
    if (status >= 200 && status < 300) {
        std::string fileError = queue->Remove(r.ids);
        // Saves the shortened queue too, or the next visit could find the acknowledged events
        // again and resend them.
        Browser::SaveDataFolder();
        reports.push_back({AnalyticsReport::Kind::Acknowledged, r.channel.name, count});
        // Comes on top of the acknowledgement, as the collector has the events even when the
        // queue's file could not be updated.
        if (!fileError.empty())
            reports.push_back({AnalyticsReport::Kind::FileError, r.channel.name, count, fileError});
        r.backoff = settings.firstRetrySeconds;
        r.retryAt = {};
        return;
    }
    std::string why = !error.empty() ? error : status == 0 ? "no answer" : "HTTP " + std::to_string(status);
    // Reports the wait that starts now, so it must come before the doubling below.
    reports.push_back({AnalyticsReport::Kind::Failed, r.channel.name, count, why, r.backoff});
    r.retryAt = FetchClock::now() +
                std::chrono::duration_cast<FetchClock::duration>(std::chrono::duration<double>(r.backoff));
    // With a first retry of 5 seconds and a longest of 60, the waits run 5, 10, 20, 40, 60, 60
    // until a post succeeds.
    r.backoff = std::min(r.backoff * 2, settings.longestRetrySeconds);
}

// Needs `installId`, which Attach sets along with the queue; Pump builds no body without a queue.
// The envelope is the channel's own, so the same events may be wrapped differently for each
// collector.
std::string AnalyticsSender::Impl::Body(const Receiver& r, const std::vector<AnalyticsEvent>& batch) const {
    return AnalyticsBatch::Body(installId, r.channel.envelope, batch);
}

}  // namespace engine
