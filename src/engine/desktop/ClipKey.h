#pragma once

#include <cstdint>
#include <cstring>
#include <tuple>

#include "engine/AudioClip.h"

namespace engine {

// What identifies a clip's sound: its samples, not where it lives in memory. A game may make
// its clips anew (on every scene load, say); a backend keys its converted clips by this, so
// identical sounds share one.
using ClipKey = std::tuple<uint64_t, int, size_t>;

inline ClipKey KeyOfClip(const AudioClip& clip) {
    uint64_t h = 1469598103934665603ull;
    for (float s : clip.samples) {
        uint32_t bits;
        std::memcpy(&bits, &s, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    }
    return {h, clip.sampleRate, clip.samples.size()};
}

}  // namespace engine
