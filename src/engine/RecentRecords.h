#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// What a service did (sounds played, pulses given, events sent), kept for tests and scripts to
// read. The program may run for hours, so only the latest few hundred entries stay (nothing
// reads them in the window; a thousand levels filled a few thousand of each); every entry also
// has a running number (0 for the first ever added), so a reader that keeps the number it has
// read up to (a cursor) gets each entry exactly once, as long as it reads at least once per
// kKept entries (or as many as the records were made to keep).
template <class T>
class RecentRecords {
public:
    static constexpr size_t kKept = 512;

    // A reader that empties the records itself as often as it reads may keep more at a time.
    explicit RecentRecords(size_t kept = kKept) : kept_(kept) {}

    void Add(T record) {
        if (items_.size() >= 2 * kept_) {
            const size_t drop = items_.size() - kept_;
            items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(drop));
            first_ += drop;
        }
        items_.push_back(std::move(record));
    }
    // The entries still kept, oldest first.
    const std::vector<T>& items() const { return items_; }
    // Forgets the kept entries; the running numbers go on.
    void Clear() {
        first_ += items_.size();
        items_.clear();
    }

    // How many entries were ever added.
    size_t total() const { return first_ + items_.size(); }
    // The running number of the oldest entry still kept.
    size_t firstKept() const { return first_; }
    // The kept entries numbered `cursor` and later, oldest first. Entries before firstKept()
    // are gone; a reader can tell how many it missed from firstKept() - cursor.
    std::pair<const T*, const T*> Since(size_t cursor) const {
        size_t from = cursor < first_ ? 0 : cursor - first_;
        if (from > items_.size()) from = items_.size();
        return {items_.data() + from, items_.data() + items_.size()};
    }

private:
    size_t kept_;
    std::vector<T> items_;
    size_t first_ = 0;
};

}  // namespace engine
