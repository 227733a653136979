#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>

#include "engine/AudioClip.h"
#include "engine/desktop/MasterBus.h"

namespace engine {

// The converted samples of the clips a sound backend plays. A game may make its clips anew (on
// every scene load, say): identical sounds share one converted clip, keyed by their samples,
// not by where they live in memory, and the cache is bounded for games that make endless new
// ones.
class ClipCache {
public:
    explicit ClipCache(size_t capacity) : capacity_(capacity) {}

    // The clip's samples at `sampleRate`, converted the first time its sound is asked for. Past
    // the capacity the sound asked for longest ago leaves; a play still sounding keeps its
    // samples.
    MasterBus::Samples SamplesOf(const AudioClip& clip, int sampleRate) {
        ++asks_;
        const Key key = KeyOf(clip);
        if (auto found = clips_.find(key); found != clips_.end()) {
            found->second.used = asks_;
            return found->second.samples;
        }
        if (clips_.size() >= capacity_) {
            auto oldest = std::min_element(clips_.begin(), clips_.end(), [](const auto& a, const auto& b) {
                return a.second.used < b.second.used;
            });
            clips_.erase(oldest);
        }
        MasterBus::Samples samples = MasterBus::Convert(clip, sampleRate);
        clips_[key] = {samples, asks_};
        return samples;
    }

    size_t size() const { return clips_.size(); }

private:
    using Key = std::tuple<uint64_t, int, size_t>;
    struct Entry {
        MasterBus::Samples samples;
        uint64_t used = 0;
    };

    static Key KeyOf(const AudioClip& clip) {
        uint64_t h = 1469598103934665603ull;
        for (float s : clip.samples) {
            uint32_t bits;
            std::memcpy(&bits, &s, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
        return {h, clip.sampleRate, clip.samples.size()};
    }

    size_t capacity_;
    std::map<Key, Entry> clips_;
    uint64_t asks_ = 0;
};

}  // namespace engine
