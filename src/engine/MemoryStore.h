#pragma once

#include <map>
#include <string>

#include "engine/Store.h"

namespace engine {

// A store that lives only as long as the object: the world's own until the program hands it
// the player's file, and the store of runs that keep nothing.
class MemoryStore final : public Store {
public:
    int GetInt(std::string_view key, int defaultValue) const override;
    void SetInt(std::string_view key, int value) override;
    void SetInts(std::initializer_list<std::pair<std::string_view, int>> entries) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    std::vector<std::pair<std::string, int>> Entries() const override;

private:
    std::map<std::string, int, std::less<>> values_;
};

}  // namespace engine
