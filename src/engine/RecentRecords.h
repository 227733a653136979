#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// What a service did (sounds played, pulses given, events sent), kept for tests and scripts to
// read. The program may run for hours, so only the latest few thousand entries stay.
template <class T>
class RecentRecords {
public:
    static constexpr size_t kKept = 4096;

    void Add(T record) {
        if (items_.size() >= 2 * kKept) items_.erase(items_.begin(), items_.end() - kKept);
        items_.push_back(std::move(record));
    }
    const std::vector<T>& items() const { return items_; }
    void Clear() { items_.clear(); }

private:
    std::vector<T> items_;
};

}  // namespace engine
