/*
 * Keeps integers by string key in a sorted map in memory. Lookups use the string_view directly,
 * thanks to the map's std::less<>.
 */
#include "engine/MemoryStore.h"

namespace engine {

int MemoryStore::GetInt(std::string_view key, int defaultValue) const {
    auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

void MemoryStore::SetInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), value);
}

void MemoryStore::SetInts(std::initializer_list<std::pair<std::string_view, int>> entries) {
    // Applied in order, so the last of two entries with the same key wins.
    for (const auto& [key, value] : entries) SetInt(key, value);
}

bool MemoryStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void MemoryStore::DeleteKey(std::string_view key) {
    auto found = values_.find(key);
    if (found != values_.end()) values_.erase(found);
}

// A copy, sorted by key, that later writes do not change.
std::vector<std::pair<std::string, int>> MemoryStore::Entries() const {
    return {values_.begin(), values_.end()};
}

}  // namespace engine
