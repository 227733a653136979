/*
 * Routes every sound, asked for by direct call or by bound operation name, through Play, which
 * silently skips a missing clip or source. Instance is claimed in OnCreate, and the source is
 * looked up later, in OnFirstFrame.
 */
#include "game/audio/VLAudioManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/SingletonSlot.h"
#include "engine/World.h"

namespace Velloren {

engine::Ref<VLAudioManager> VLAudioManager::Instance;

VLAudioManager::VLAudioManager() {
    BindOperation("PlayWinSound", [this] { PlayWinSound(); });
    BindOperation("PlayLoseSound", [this] { PlayLoseSound(); });
    BindOperation("PlayWaterFillSound", [this] { PlayWaterFillSound(); });
    BindOperation("PlayDrowningSound", [this] { PlayDrowningSound(); });
    BindOperation("PlayMoveSound", [this] { PlayMoveSound(); });
}

void VLAudioManager::OnCreate() { engine::SingletonSlot::Claim(Instance, *this); }

void VLAudioManager::OnFirstFrame() { audioSource = gameObject().GetComponent<engine::AudioSource>(); }

void VLAudioManager::Play(const engine::Clip& clip) {
    if (clip && audioSource) audioSource->PlayOneShot(clip);
}

void VLAudioManager::PlayMoveSound() {
    if (movementAudioClips.empty()) return;
    Play(movementAudioClips[random().Range(0, static_cast<int>(movementAudioClips.size()))]);
}

void VLAudioManager::PlayClearRowSound(int streak) {
    if (clearRowAudioClips.empty()) return;
    int last = static_cast<int>(clearRowAudioClips.size()) - 1;
    // Longer streaks move along the list and then stay on its last clip: with three clips, streak
    // 1 plays index 0 and streak 5 plays index 2. The empty check above keeps `last` from being
    // -1, below the clamp's lower bound.
    Play(clearRowAudioClips[std::clamp(streak - 1, 0, last)]);
}

}  // namespace Velloren
