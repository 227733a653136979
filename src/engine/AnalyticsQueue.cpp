/*
 * Keeps waiting events in memory, oldest first, and mirrors them to a file of one JSON object per
 * line when it has a path. Load fills the list from an earlier run, Append adds at the end, and a
 * sender copies events with Oldest and calls Remove once they are done with. A plain append only
 * adds a line, while dropping or removing events rewrites the whole file. One mutex guards the
 * list and the mark that says the file still has to be synced to disk.
 */
#include "engine/AnalyticsQueue.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/Files.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// A missing field and one of another type look the same to the caller, so a numeric id counts as
// no id.
std::optional<std::string> StringField(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

// A capacity of 0 becomes 1, so Append always has room for the event it is given.
AnalyticsQueue::AnalyticsQueue(std::string path, size_t capacity)
    : path_(std::move(path)), capacity_(std::max<size_t>(capacity, 1)) {}

AnalyticsQueue::~AnalyticsQueue() { Sync(); }

// Line breaks inside a name are escaped by the JSON writer, so an event never spans two lines and
// Load can split at each newline.
std::string AnalyticsQueue::ToLine(const AnalyticsEvent& event) {
    Json line = {{"id", event.id}, {"time", event.time}, {"kind", event.kind}};
    if (!event.status.empty()) line["status"] = event.status;
    line["name"] = event.name;
    if (!event.channel.empty()) line["channel"] = event.channel;
    // A name that is not valid UTF-8 is written with replacement characters, not dropped.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Parsing reports bad text by a discarded value, not an exception. Only a non-empty kind and a
// name are required; other fields fall back to empty or 0, and Load fills in a missing id.
std::optional<AnalyticsEvent> AnalyticsQueue::FromLine(std::string_view text) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    auto kind = StringField(j, "kind");
    auto name = StringField(j, "name");
    if (!kind || kind->empty() || !name) return std::nullopt;
    AnalyticsEvent e{*kind, StringField(j, "status").value_or(""), *name};
    e.id = StringField(j, "id").value_or("");
    if (auto it = j.find("time"); it != j.end() && it->is_number_integer()) e.time = it->get<int64_t>();
    e.channel = StringField(j, "channel").value_or("");
    return e;
}

// Returns the problems for the caller to log. newId is called with the mutex held, so it must not
// call back into this queue.
std::vector<std::string> AnalyticsQueue::Load(const std::function<std::string()>& newId) {
    std::vector<std::string> problems;
    if (path_.empty()) return problems;
    std::optional<std::string> text = Files::ReadText(path_);
    if (!text) return problems;  // nothing queued yet
    std::lock_guard lock(mutex_);
    // A last line without its newline was cut short. The file is rewritten even if that line
    // parses, because the next append would otherwise run on from it.
    bool rewrite = !text->empty() && text->back() != '\n';
    size_t lineNumber = 0, skipped = 0, start = 0;
    std::unordered_set<std::string> seen;
    while (start < text->size()) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        std::string_view line(text->data() + start, end - start);
        start = end + 1;
        // Blank lines are counted before they are skipped, so the number in a message matches the
        // line in the file.
        ++lineNumber;
        if (line.empty()) continue;
        std::optional<AnalyticsEvent> e = FromLine(line);
        if (!e) {
            ++skipped;
            problems.push_back(path_ + " line " + std::to_string(lineNumber) + " is not an event; left out");
            continue;
        }
        if (e->id.empty()) {
            e->id = newId();
            rewrite = true;
        }
        // The same event queued twice (ids are unique per event) is sent once.
        if (!seen.insert(e->id).second) {
            rewrite = true;
            continue;
        }
        events_.push_back(std::move(*e));
    }
    if (skipped > 0) rewrite = true;
    // The front holds the oldest events: with a capacity of 100 and 130 read, the first 30 go.
    if (events_.size() > capacity_) {
        size_t dropped = events_.size() - capacity_;
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(dropped));
        problems.push_back(path_ + " held more events than the queue keeps; dropped the " +
                           std::to_string(dropped) + " oldest");
        rewrite = true;
    }
    if (rewrite)
        if (std::string error = RewriteLocked(); !error.empty()) problems.push_back(error);
    return problems;
}

AnalyticsQueue::AppendResult AnalyticsQueue::Append(const AnalyticsEvent& event) {
    AppendResult result;
    std::lock_guard lock(mutex_);
    if (events_.size() >= capacity_) {
        // A tenth at a time, so a full queue is not rewritten on every event.
        result.dropped = std::max<size_t>(1, capacity_ / 10);
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(result.dropped));
        events_.push_back(event);
        // The rewrite already includes the new event, so no line is appended as well.
        result.error = RewriteLocked();
        return result;
    }
    events_.push_back(event);
    if (!path_.empty()) {
        result.error =
            Files::AppendText(path_, ToLine(event) + "\n", Files::Reach::Owner, Files::Flush::ToSystem);
        unsynced_ = true;
    }
    return result;
}

// Returns copies and leaves the events queued, so a batch that fails can be fetched again; they go
// only through Remove or when a full queue drops them.
std::vector<AnalyticsEvent> AnalyticsQueue::Oldest(std::string_view channel, size_t max) const {
    std::vector<AnalyticsEvent> out;
    std::lock_guard lock(mutex_);
    for (const AnalyticsEvent& e : events_) {
        if (out.size() >= max) break;
        if (e.channel == channel) out.push_back(e);
    }
    return out;
}

std::string AnalyticsQueue::Remove(const std::vector<std::string>& ids) {
    // The views point into ids, which outlives this call, so no id is copied.
    std::unordered_set<std::string_view> gone(ids.begin(), ids.end());
    std::lock_guard lock(mutex_);
    size_t before = events_.size();
    std::erase_if(events_, [&](const AnalyticsEvent& e) { return gone.count(e.id) > 0; });
    if (events_.size() == before) return {};
    // If the rewrite fails, the events are gone from memory but may still be in the file, and a
    // later Load would bring them back.
    return RewriteLocked();
}

size_t AnalyticsQueue::size() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

size_t AnalyticsQueue::size(std::string_view channel) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(events_.begin(), events_.end(),
                                             [&](const AnalyticsEvent& e) { return e.channel == channel; }));
}

std::string AnalyticsQueue::Sync() {
    {
        std::lock_guard lock(mutex_);
        if (!unsynced_) return {};
        // Cleared before the lock is released, so that a mark set by an append during the sync is
        // not wiped out afterwards.
        unsynced_ = false;
    }
    // Outside the lock, so an append never waits for the disk: one made meanwhile marks the
    // file again, and a rewrite meanwhile is flushed by itself.
    std::string error = Files::Sync(path_);
    // The mark is put back after a failure so that the next Sync tries again.
    if (!error.empty()) {
        std::lock_guard lock(mutex_);
        unsynced_ = true;
    }
    return error;
}

// Takes no lock itself: the caller must hold mutex_. The sync mark is cleared only on success, so
// lines appended earlier still get their sync if the rewrite fails.
std::string AnalyticsQueue::RewriteLocked() {
    if (path_.empty()) return {};
    std::string text;
    for (const AnalyticsEvent& e : events_) text += ToLine(e) + "\n";
    std::string error = Files::WriteTextAtomic(path_, text, Files::Reach::Owner);
    if (error.empty()) unsynced_ = false;
    return error;
}

}  // namespace engine
