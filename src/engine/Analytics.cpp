/*
 * Gives each event an id and the current time, puts it in a queue that is backed by a file when
 * there is a data folder, and wakes the sender. Progression, Design and Queue all end in Send, and
 * the backend takes its work from the same shared queue. What the backend has to tell comes back
 * through DrainReports, which SetBackend and WaitForDelivery also call so that late reports are
 * still logged. The constructor must seed the generator before it loads the queue, since stored
 * lines without an id get one from it.
 */
#include "engine/Analytics.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <thread>

#include "engine/Files.h"
#include "engine/World.h"

namespace engine {

namespace {

// A value outside the three cases gives an empty status, which the queue's line and the batch body
// then leave out.
const char* StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "";
}

// Gives 32 lower-case hex digits from two 64-bit draws. Each draw is written lowest four bits
// first, so 0x2f comes out as f2 followed by fourteen zeros.
std::string Hex128(std::mt19937_64& gen) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (int word = 0; word < 2; ++word) {
        uint64_t v = gen();
        for (int i = 0; i < 16; ++i, v >>= 4) out += digits[v & 0xf];
    }
    return out;
}

// Accepts just the form Hex128 writes. Upper-case digits are refused too, and the constructor then
// replaces the stored id.
bool IsInstallId(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string Receiver(const std::string& channel) {
    return channel.empty() ? "the analytics collector" : "the " + channel + " endpoint";
}

std::string Events(size_t n) { return std::to_string(n) + (n == 1 ? " event" : " events"); }

}  // namespace

Analytics::Analytics(World& world) : Service(world) {
    // Ids must differ between installs and runs, so they come from the system, not the
    // game's seeded generator (which must stay untouched by analytics).
    std::random_device device;
    // One draw fills the high 32 bits and the other the low ones; the clock is mixed in so that
    // the seed also depends on the moment of the start.
    ids_.seed((static_cast<uint64_t>(device()) << 32) ^ device() ^
              static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    const std::string& dir = world.dataDir();
    // An empty logPath() gives a queue held in memory alone. No backend is attached yet, so
    // nothing is sent while the old events load.
    queue_ = std::make_shared<AnalyticsQueue>(logPath());
    for (const std::string& problem : queue_->Load([this] { return NewId(); }))
        world.log().Warning("analytics: " + problem);
    if (dir.empty()) {
        installId_ = Hex128(ids_);
        return;
    }
    std::string idPath = (std::filesystem::path(dir) / "install-id").string();
    std::optional<std::string> stored = Files::ReadText(idPath);
    if (stored) {
        // The id is stored with a newline after it, which must go before the check: 33 characters
        // would fail it.
        std::string id = *stored;
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
        if (IsInstallId(id)) {
            installId_ = id;
            return;
        }
        world.log().Warning("analytics: " + idPath + " holds no install id; making a new one");
    }
    // The new id is used for this run even when storing it fails; a later run then makes another.
    installId_ = Hex128(ids_);
    if (std::string error = Files::WriteTextAtomic(idPath, installId_ + "\n", Files::Reach::Owner);
        !error.empty())
        world.log().Error("analytics: install id not stored: " + error);
}

Analytics::~Analytics() {
    // The program removes its backend before the world goes; this only stops a forgotten one.
    if (backend_) backend_->Stop();
}

void Analytics::Initialize() { ++initializeCount_; }

void Analytics::Progression(ProgressionStatus status, std::string_view name) {
    Send({"progression", StatusName(status), std::string(name)});
}

void Analytics::Design(std::string_view name) { Send({"design", "", std::string(name)}); }

void Analytics::Queue(std::string channel, std::string kind, std::string name, std::string id) {
    AnalyticsEvent e{std::move(kind), "", std::move(name), std::move(id)};
    e.channel = std::move(channel);
    Send(std::move(e));
}

std::string Analytics::logPath() const {
    const std::string& dir = world().dataDir();
    return dir.empty() ? std::string() : (std::filesystem::path(dir) / "analytics.jsonl").string();
}

std::string Analytics::NewId() { return Hex128(ids_); }

void Analytics::Send(AnalyticsEvent event) {
    // A caller's fixed id is kept. An empty one is filled before the event is recorded, so the
    // record and the queue hold the same id.
    if (event.id.empty()) event.id = NewId();
    event.time = static_cast<int64_t>(std::time(nullptr));
    if (event.channel.empty()) events_.Add(event);
    // When the write fails the event still stays in the queue's memory, so the backend is woken
    // for it all the same.
    AnalyticsQueue::AppendResult r = queue_->Append(event);
    if (r.dropped > 0)
        world().log().Warning("analytics: the queue is full (" + std::to_string(queue_->capacity()) +
                              " events); dropped the " + std::to_string(r.dropped) + " oldest");
    if (!r.error.empty())
        world().log().Error("analytics event " + event.name + " not written to " + logPath() + ": " +
                            r.error);
    if (backend_) backend_->Wake();
}

void Analytics::SetBackend(std::unique_ptr<AnalyticsBackend> backend) {
    // Stop comes before the drain so that reports made while stopping are logged too; they must be
    // taken before backend_ is replaced.
    if (backend_) {
        backend_->Stop();
        DrainReports();
    }
    backend_ = std::move(backend);
    if (backend_) backend_->Attach(queue_, installId_);
}

void Analytics::DrainReports() {
    if (!backend_) return;
    for (const AnalyticsReport& r : backend_->TakeReports()) {
        switch (r.kind) {
            case AnalyticsReport::Kind::Acknowledged:
                world().log().Info("analytics: " + Receiver(r.channel) + " took " + Events(r.events));
                break;
            case AnalyticsReport::Kind::Failed: {
                // Rounded up, so a wait of 2.1 seconds is announced as 3 and one of 0.2 as 1, not
                // 0.
                long retry = std::lround(std::ceil(r.retrySeconds));
                world().log().Warning("analytics: " + Events(r.events) + " not delivered to " +
                                      Receiver(r.channel) + " (" + r.detail + "); next try in " +
                                      std::to_string(retry) + " s");
                break;
            }
            case AnalyticsReport::Kind::FileError:
                world().log().Error("analytics: " + Events(r.events) + " delivered to " +
                                    Receiver(r.channel) + " but still in the queue file: " + r.detail);
                break;
        }
    }
}

bool Analytics::WaitForDelivery(double seconds) {
    // With no backend nothing will empty the queue, so the answer comes at once and counts the
    // events of every channel.
    if (!backend_) return queue_->size() == 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Idle is asked before the clock, so a backend with nothing left gives true even when seconds
    // is 0, while a busy one is drained once and gives false.
    while (!backend_->Idle()) {
        DrainReports();
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    DrainReports();
    return true;
}

}  // namespace engine
