/*
 * Plays clips at once or from a last-in, first-out queue that OnFrame drains, one clip per turn,
 * with queueCounter as the countdown between turns.
 */
#include "game/audio/VLAudioPlayer.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/SingletonSlot.h"
#include "engine/Time.h"

namespace Velloren {

engine::Ref<VLAudioPlayer> VLAudioPlayer::Instance;

void VLAudioPlayer::OnCreate() {
    if (!engine::SingletonSlot::Claim(Instance, *this)) return;
    audioSource = gameObject().GetComponent<engine::AudioSource>();
}

void VLAudioPlayer::OnFrame() {
    if (soundQueue.empty()) return;
    // The frame that takes the counter to zero or below plays nothing; the next one does. With a
    // 0.05 delay and 0.02 frames it runs 0.03, 0.01, -0.01, then plays.
    if (queueCounter > 0) {
        queueCounter -= time().deltaTime;
    } else {
        queueCounter = queueDelay;
        PlayFromQueue();
    }
}

void VLAudioPlayer::PlayFromQueue() {
    if (soundQueue.empty()) return;
    // Copied before pop_back, which destroys the element that back() refers to.
    engine::Clip clip = soundQueue.back();
    soundQueue.pop_back();
    PlaySound(clip);
}

void VLAudioPlayer::PlaySound(const engine::Clip& clip) {
    if (clip && audioSource) audioSource->PlayOneShot(clip);
}

void VLAudioPlayer::PlaySound(const std::vector<engine::Clip>& clips) {
    if (clips.empty()) return;
    PlaySound(clips[random().Range(0, static_cast<int>(clips.size()))]);
}

}  // namespace Velloren
