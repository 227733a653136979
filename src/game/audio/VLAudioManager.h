/*
 * Declares a component that other code reaches through Instance to play a sound for a game event.
 * The public play methods choose a clip from the fields and hand it to the private Play.
 */
#pragma once

#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace Velloren {

// Owns the game's sound clips and plays them one-shot on its own sound source.
class VLAudioManager : public engine::Component {
public:
    static engine::Ref<VLAudioManager> Instance;

    std::vector<engine::Clip> movementAudioClips;
    std::vector<engine::Clip> clearRowAudioClips;
    engine::Clip waterFillClip;
    engine::Clip winClip;
    engine::Clip drowningClip;
    engine::Clip loseClip;
    // Overwritten in OnFirstFrame with the source found on the same game object, so a source
    // assigned earlier does not last.
    engine::Ref<engine::AudioSource> audioSource;

    VLAudioManager();
    void OnCreate() override;
    void OnFirstFrame() override;

    void PlayMoveSound();
    void PlayClearRowSound(int streak);
    void PlayWinSound() { Play(winClip); }
    void PlayLoseSound() { Play(loseClip); }
    void PlayWaterFillSound() { Play(waterFillClip); }
    void PlayDrowningSound() { Play(drowningClip); }

private:
    void Play(const engine::Clip& clip);
};

}  // namespace Velloren
