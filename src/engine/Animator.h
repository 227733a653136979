#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {

// When a parameter (a bool counts 0 or 1) is above `threshold`, the animator is in `state`.
struct AnimTransition {
    std::string parameter;
    float threshold = 0.5f;
    std::string state;
};

// An animation controller: plays one named state (clip) at a time on its object and the
// children its tracks name. Nothing plays until Play is called, unless transitions are given:
// then each frame the first transition whose parameter is above its threshold names the
// state to be in (`defaultState` when none is), and that state is played when it is not the
// current one.
class Animator final : public Component {
public:
    AnimationClips clips;
    std::vector<AnimTransition> transitions;
    std::string defaultState;
    // Playback rate; 0 holds the current pose (a bar driven by normalized time).
    float speed = 1;

    // Starts the state from `normalizedTime` (0 = start, 1 = end) when it is 0 or more, else
    // from the start, and applies its pose at once. Layers other than the base layer are
    // accepted and played on the base layer. An unknown state is an error line and changes
    // nothing.
    void Play(std::string_view state, int layer = -1, float normalizedTime = -1);

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;  // 0 when never set
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;  // false when never set

    // Empty until a state was played.
    const std::string& currentState() const { return state_; }
    // Position in the current state: 0..1; a looping state wraps back to 0.
    float normalizedTime() const { return normalizedTime_; }

    void OnFrame() override;

private:
    void FollowTransitions();
    const AnimationClip* CurrentClip() const;
    void ApplyPose();

    std::string state_;
    size_t clipIndex_ = 0;
    float normalizedTime_ = 0;
    // Track targets of the current state, resolved when it was played.
    std::vector<Ref<GameObject>> targets_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, bool, std::less<>> bools_;
    // State names asked for that have no clip, already reported.
    std::set<std::string, std::less<>> refused_;
};

}  // namespace engine
