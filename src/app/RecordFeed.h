#pragma once

#include <cstddef>
#include <vector>

#include "engine/RecentRecords.h"

namespace Velloren {

// Reads a service's records (sounds, pulses, events, links, log lines) for the snapshots: each
// entry reaches exactly one snapshot, in order. Pulled after every frame, so the records'
// own trimming never overtakes it; what waits for the next snapshot is bounded, and whatever
// had to be let go is counted, never silently skipped.
template <class T>
class RecordFeed {
public:
    static constexpr size_t kMaxPending = 20000;

    void Pull(const engine::RecentRecords<T>& records) {
        if (cursor_ < records.firstKept()) missed_ += records.firstKept() - cursor_;
        auto [from, to] = records.Since(cursor_);
        for (const T* p = from; p != to; ++p) pending_.push_back(*p);
        cursor_ = records.total();
        if (pending_.size() > kMaxPending) {
            const size_t drop = pending_.size() - kMaxPending;
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(drop));
            missed_ += drop;
        }
    }
    // What was pulled since the last take, oldest first; starts afresh.
    std::vector<T> Take() {
        std::vector<T> out;
        out.swap(pending_);
        return out;
    }
    // Entries lost since the last take (more than kMaxPending waited); reading it resets it.
    size_t TakeMissed() {
        size_t n = missed_;
        missed_ = 0;
        return n;
    }

private:
    size_t cursor_ = 0;
    size_t missed_ = 0;
    std::vector<T> pending_;
};

}  // namespace Velloren
