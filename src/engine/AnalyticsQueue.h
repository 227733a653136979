#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AnalyticsEvent.h"

namespace engine {

// The events waiting to be delivered, kept in a JSON-lines file so that a crash or a kill
// loses none: an event is written to the file before Append returns, and leaves the file
// only when Remove is told that its receiver took it. Append does not wait for the disk (it
// runs on the frame): what it wrote survives a kill of the program, and a power cut or a
// crash of the system loses at most the events appended since the last Sync, which the
// sender thread makes before each round of posting and the queue makes when it closes; the
// file is flushed to disk whenever it is rewritten. The main thread appends; the sender
// thread reads and removes. One lock covers the events and the file, so the two threads never
// write the file at once; the lock is never held while anything waits on the network or the
// disk's flush.
class AnalyticsQueue {
public:
    // A year offline must not fill the disk: past this many events the oldest go.
    static constexpr size_t kCapacity = 10000;

    // `path` empty: the queue lives in memory only.
    explicit AnalyticsQueue(std::string path, size_t capacity = kCapacity);
    // Syncs what was appended.
    ~AnalyticsQueue();
    AnalyticsQueue(const AnalyticsQueue&) = delete;
    AnalyticsQueue& operator=(const AnalyticsQueue&) = delete;

    // Reads what earlier runs left. Lines that are not events are left out and the file is
    // rewritten without them (a torn last line would otherwise swallow the next append);
    // events written before they carried ids get one from `newId`, and an event found twice
    // is kept once. Returns a description of
    // each problem, for the caller's log.
    std::vector<std::string> Load(const std::function<std::string()>& newId);

    struct AppendResult {
        size_t dropped = 0;  // the oldest events let go to stay within the capacity
        std::string error;   // the file could not be written; the event is still queued
    };
    AppendResult Append(const AnalyticsEvent& event);

    // Up to `max` of the oldest events of the channel, in the order they were queued.
    std::vector<AnalyticsEvent> Oldest(std::string_view channel, size_t max) const;
    // Removes the events with these ids (ids no longer queued are ignored) and rewrites the
    // file. Empty on success, otherwise why the file could not be rewritten.
    std::string Remove(const std::vector<std::string>& ids);
    // Flushes to disk the events appended since the last flush; off the frame, as it waits
    // for the disk. Empty on success, otherwise why the file could not be flushed.
    std::string Sync();

    size_t size() const;
    size_t size(std::string_view channel) const;
    size_t capacity() const { return capacity_; }
    const std::string& path() const { return path_; }

    // One event as a line of the file (no line end), and back; none for a line that is not
    // an event.
    static std::string ToLine(const AnalyticsEvent& event);
    static std::optional<AnalyticsEvent> FromLine(std::string_view line);

private:
    // With the lock held.
    std::string RewriteLocked();

    const std::string path_;
    const size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<AnalyticsEvent> events_;
    // Lines appended that may not be on disk yet.
    bool unsynced_ = false;
};

}  // namespace engine
