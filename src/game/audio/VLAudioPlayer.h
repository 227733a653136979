#pragma once

#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace Velloren {

// Plays clips on its own sound source: at once, or from a queue that lets the most recently
// queued clip go first and keeps queued clips at least `queueDelay` seconds apart. The game's
// code does not call it; interface events of a scene may.
class VLAudioPlayer : public engine::Component {
public:
    static engine::Ref<VLAudioPlayer> Instance;

    engine::Ref<engine::AudioSource> audioSource;
    std::vector<engine::Clip> soundQueue;
    float queueDelay = 0.05f;
    float queueCounter = 0;

    void OnCreate() override;
    void OnFrame() override;

    void AddToQueue(const engine::Clip& clip) { soundQueue.push_back(clip); }
    // Plays the clip queued last and takes it off the queue.
    void PlayFromQueue();
    void PlaySound(const engine::Clip& clip);
    // One clip of the list, chosen at random.
    void PlaySound(const std::vector<engine::Clip>& clips);
};

}  // namespace Velloren
