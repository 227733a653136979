#pragma once

#include <memory>
#include <string>

#include "engine/AudioBackend.h"

namespace engine {

// Plays the game's synthesized clips through the page's audio context (SDL's audio device in
// the browser), summed on the same limited master bus as on the desktop. Browsers hold the
// context suspended until the player's first gesture: plays before then are silent, and the
// first press, click or key resumes it.
class WebAudioBackend final : public AudioBackend {
public:
    // Opens the device; nullptr, with `why` set, when the page has no audio.
    static std::unique_ptr<WebAudioBackend> Open(std::string& why);
    ~WebAudioBackend() override;
    WebAudioBackend(const WebAudioBackend&) = delete;
    WebAudioBackend& operator=(const WebAudioBackend&) = delete;

    void Play(const AudioClip& clip, float volume) override;
    void Silence() override;

private:
    struct Impl;
    explicit WebAudioBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
