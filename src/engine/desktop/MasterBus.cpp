/*
 * Mixes mono clips into one limited 16-bit stream. Convert brings a clip to the bus's rate without
 * touching shared state, Start queues the result as a voice, and Render advances the voices and
 * drops those that have ended. The voice list is used under the mutex, and the limiter's gain
 * carries over from one Render call to the next.
 */
#include "engine/desktop/MasterBus.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The share of the remaining gap to 1 that the gain regains each frame. At 44100 Hz the release
// spans 3528 frames, so the share is about 0.00028, and after that many quiet frames about 37% of
// the gap is left.
MasterBus::MasterBus(int sampleRate)
    : sampleRate_(std::max(1, sampleRate)),
      release_(1 - std::exp(-1.0 / (kReleaseSeconds * static_cast<double>(std::max(1, sampleRate))))) {}

MasterBus::Samples MasterBus::Convert(const AudioClip& clip, int sampleRate) {
    auto out = std::make_shared<std::vector<float>>();
    const auto& in = clip.samples;
    if (in.empty() || clip.sampleRate <= 0 || sampleRate <= 0) return out;
    // Indexes past the end repeat the last sample, so interpolating at the tail needs no special
    // case.
    auto at = [&](size_t i) {
        float s = in[std::min(i, in.size() - 1)];
        return std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    };
    // Input samples per output frame: 22050 to 44100 Hz gives 0.5, so 3 samples become 6 frames,
    // and the last, at 2.5, holds sample 2.
    const double step = static_cast<double>(clip.sampleRate) / sampleRate;
    const size_t frames = static_cast<size_t>(std::ceil(static_cast<double>(in.size()) / step));
    out->reserve(frames);
    // Linear between neighbours: the clips are synthesized tones well below either rate's limit.
    for (size_t k = 0; k < frames; ++k) {
        double x = static_cast<double>(k) * step;
        size_t i = static_cast<size_t>(x);
        float t = static_cast<float>(x - static_cast<double>(i));
        out->push_back(at(i) + (at(i + 1) - at(i)) * t);
    }
    return out;
}

void MasterBus::Start(Samples samples, float volume) {
    if (!samples || samples->empty() || !(volume > 0)) return;
    std::lock_guard lock(mutex_);
    // New voices are appended, so the front one is the oldest.
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
    voices_.push_back({std::move(samples), std::min(volume, 1.0f), 0});
}

void MasterBus::Halt() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

int MasterBus::playing() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

std::vector<float> MasterBus::volumes() const {
    std::lock_guard lock(mutex_);
    std::vector<float> out;
    for (auto& v : voices_) out.push_back(v.volume);
    return out;
}

void MasterBus::Render(int16_t* out, size_t frames, int channels) {
    if (!out || channels <= 0) return;
    std::lock_guard lock(mutex_);
    for (size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (auto& v : voices_)
            if (v.at < v.samples->size()) sum += (*v.samples)[v.at++] * v.volume;
        const double magnitude = std::abs(static_cast<double>(sum));
        // A sum of 2.0 at full gain sets the gain to 0.445, which brings the output to exactly the
        // ceiling. Quieter frames after it are still lowered while the gain climbs back.
        if (magnitude * gain_ > kCeiling)
            gain_ = kCeiling / magnitude;
        else
            gain_ = std::min(1.0, gain_ + (1 - gain_) * release_);
        // The gain never lets the sum past the ceiling; the clamp only guards the rounding.
        const float level = std::clamp(static_cast<float>(sum * gain_), -kCeiling, kCeiling);
        const auto sample = static_cast<int16_t>(std::lround(level * 32767.0f));
        for (int c = 0; c < channels; ++c) *out++ = sample;
    }
    // Ended voices are removed once the block is done, not while the loop above walks the list.
    // With no voices left, Render still writes silence and the gain keeps recovering.
    std::erase_if(voices_, [](const Voice& v) { return v.at >= v.samples->size(); });
}

}  // namespace engine
