#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/AudioClip.h"

namespace engine {

// The sound device's master bus: sums every play still sounding and limits the sum, so that
// however many loud plays overlap (a chain of cleared rows, its coins, the water) no sample
// reaches full scale. The limiter takes its gain down at once to what the loudest sample
// needs and lets it come back over kReleaseSeconds; a sum that stays under the ceiling
// passes untouched. Plays start from the frame loop while the device renders on its own
// thread: both meet under one lock.
class MasterBus {
public:
    // A clip as the bus plays it: mono samples at the bus's rate, in -1..1.
    using Samples = std::shared_ptr<const std::vector<float>>;

    // The limit of the sum, as a share of full scale (about -1 dB).
    static constexpr float kCeiling = 0.89f;
    static constexpr float kReleaseSeconds = 0.08f;
    // Plays sounding at once; past that the oldest gives way.
    static constexpr size_t kMaxVoices = 64;

    explicit MasterBus(int sampleRate);

    int sampleRate() const { return sampleRate_; }
    // The clip resampled to `sampleRate`; a sample that is not a number is silence, any other
    // is clamped to full scale.
    static Samples Convert(const AudioClip& clip, int sampleRate);

    void Start(Samples samples, float volume);
    void Halt();
    int playing() const;
    // The volume of every play still sounding, oldest first.
    std::vector<float> volumes() const;

    // The next `frames` frames of the sum into `out`, interleaved, `channels` alike, 16-bit.
    void Render(int16_t* out, size_t frames, int channels);

private:
    struct Voice {
        Samples samples;
        float volume;
        size_t at;
    };
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    int sampleRate_;
    // In double: a float gain stalls short of 1 as its steps fall below its precision.
    double gain_ = 1;
    double release_;
};

}  // namespace engine
