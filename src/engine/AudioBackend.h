#pragma once

#include "engine/AudioClip.h"

namespace engine {

// Where sound actually goes (a sound device); the Audio service works without one.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts one play of the clip at `volume` (0..1, master volume applied), overlapping any
    // plays still sounding.
    virtual void Play(const AudioClip& clip, float volume) = 0;
    // Stops every play still sounding (the master volume went to 0).
    virtual void Silence() {}
};

}  // namespace engine
