#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/AudioBackend.h"

namespace engine {

// Plays the game's synthesized clips on the sound device SDL2_mixer opens: one-shot,
// overlapping, each play at its own volume, summed on a limited master bus (MasterBus) so the
// loudest overlap never clips. A clip is converted for the device on its first play and kept
// for the next.
class MixerAudioBackend final : public AudioBackend {
public:
    // Opens the sound device; nullptr, with `why` set, when there is none (the game then
    // plays silently).
    static std::unique_ptr<MixerAudioBackend> Open(std::string& why);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    void Play(const AudioClip& clip, float volume) override;
    void Silence() override;

    // Clips converted so far.
    size_t cachedClips() const;
    // Plays still sounding, and their volumes, oldest first.
    int playing() const;
    std::vector<float> volumes() const;

private:
    struct Impl;
    explicit MixerAudioBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
