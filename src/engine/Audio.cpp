/*
 * Scales each play by the master volume, records it, then hands it to the backend if one is set.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"

namespace engine {

void Audio::SetMasterVolume(float volume) {
    // Tested first because std::clamp lets a NaN through.
    if (std::isnan(volume)) {
        world().log().Error("master volume refused: not a number");
        return;
    }
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (masterVolume_ == 0 && backend_) backend_->Silence();
}

void Audio::Play(const Clip& clip, float volume) {
    if (!clip) return;
    if (std::isnan(volume)) {
        world().log().Error("sound " + clip->name + " not played: its volume is not a number");
        return;
    }
    // Clamped before scaling: volume 1.5 under a master of 0.5 plays at 0.5.
    float effective = std::clamp(volume, 0.0f, 1.0f) * masterVolume_;
    plays_.Add({clip->name, effective});
    if (backend_) backend_->Play(*clip, effective);
}

}  // namespace engine
