#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The persistent store of the player's state: 32-bit integers under text keys.
class Store {
public:
    virtual ~Store() = default;

    virtual int GetInt(std::string_view key, int defaultValue) const = 0;
    // Written through before the call returns; when the file cannot take it now (another
    // program's lock, a full disk), read back at once all the same and written when it can.
    virtual void SetInt(std::string_view key, int value) = 0;
    // Several keys written through together: a crash leaves all of them old or all new.
    virtual void SetInts(std::initializer_list<std::pair<std::string_view, int>> entries) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    // Every key with its value, sorted by key.
    virtual std::vector<std::pair<std::string, int>> Entries() const = 0;
    // Tries again, without waiting, the writes that could not be made yet; the frame loop
    // calls it once a frame.
    virtual void RetryWrites() {}
};

}  // namespace engine
