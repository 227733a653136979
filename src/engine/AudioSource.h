#pragma once

#include "engine/AudioClip.h"
#include "engine/Component.h"

namespace engine {

// A sound source on an object: one-shot plays through the world's Audio service.
class AudioSource final : public Component {
public:
    float volume = 1;

    // Plays the clip once at volume * volumeScale; plays overlap. A null clip plays nothing; a
    // disabled or inactive source plays nothing and says so in a warning line.
    void PlayOneShot(const Clip& clip, float volumeScale = 1);
};

}  // namespace engine
