#pragma once

#include <cstddef>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "engine/AnalyticsEvent.h"
#include "engine/Log.h"
#include "engine/PlayRecord.h"
#include "engine/RecentRecords.h"

namespace Velloren {

// What an entry waiting for a snapshot costs in memory, its text included: a level text is
// logged whole on every load, and a long run without a snapshot must not keep them all.
inline size_t RecordBytes(const std::string& s) { return sizeof s + s.size(); }
inline size_t RecordBytes(const engine::LogLine& l) { return sizeof l + l.text.size(); }
inline size_t RecordBytes(const engine::PlayRecord& p) { return sizeof p + p.clip.size(); }
inline size_t RecordBytes(const engine::AnalyticsEvent& e) {
    return sizeof e + e.kind.size() + e.status.size() + e.name.size();
}
template <class T>
size_t RecordBytes(const T&) {
    return sizeof(T);
}

// Reads a service's records (sounds, pulses, events, links, log lines) for the snapshots: each
// entry reaches exactly one snapshot, in order. Pulled after every frame, so the records'
// own trimming never overtakes it; what waits for the next snapshot is bounded in entries and
// in bytes, and whatever had to be let go is counted, never silently skipped.
template <class T>
class RecordFeed {
public:
    static constexpr size_t kMaxPending = 20000;
    static constexpr size_t kMaxPendingBytes = size_t{16} << 20;

    void Pull(const engine::RecentRecords<T>& records) {
        if (cursor_ < records.firstKept()) missed_ += records.firstKept() - cursor_;
        auto [from, to] = records.Since(cursor_);
        for (const T* p = from; p != to; ++p) {
            pending_.push_back(*p);
            pendingBytes_ += RecordBytes(*p);
        }
        cursor_ = records.total();
        while (!pending_.empty() && (pending_.size() > kMaxPending || pendingBytes_ > kMaxPendingBytes)) {
            pendingBytes_ -= RecordBytes(pending_.front());
            pending_.pop_front();
            ++missed_;
        }
    }
    // What was pulled since the last take, oldest first; starts afresh.
    std::vector<T> Take() {
        std::vector<T> out(std::make_move_iterator(pending_.begin()),
                           std::make_move_iterator(pending_.end()));
        pending_.clear();
        pendingBytes_ = 0;
        return out;
    }
    // Entries lost since the last take (more than kMaxPending, or kMaxPendingBytes, waited);
    // reading it resets it.
    size_t TakeMissed() {
        size_t n = missed_;
        missed_ = 0;
        return n;
    }

private:
    size_t cursor_ = 0;
    size_t missed_ = 0;
    std::deque<T> pending_;
    size_t pendingBytes_ = 0;
};

}  // namespace Velloren
