/*
 * Passes one-shot plays to the world's Audio service, scaled by the source's own volume.
 */
#include "engine/AudioSource.h"

#include "engine/Audio.h"
#include "engine/World.h"

namespace engine {

void AudioSource::PlayOneShot(const Clip& clip, float volumeScale) {
    if (!clip) return;
    if (!isActiveAndEnabled()) {
        log().Warning("sound " + clip->name + " not played: the source on " + gameObject().name() +
                      " is disabled or inactive");
        return;
    }
    // Audio clamps the product: 0.5 times 3 counts as 1.
    world().Get<Audio>().Play(clip, volume * volumeScale);
}

}  // namespace engine
