#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// What a track drives on its target object. LocalPosition and LocalScale use v[0..2],
// LocalRotation v[0] (degrees), Color v[0..3] (the target's SpriteRenderer, Image and Label),
// Active v[0] as a step (above 0.5: active).
enum class AnimProperty { LocalPosition, LocalScale, LocalRotation, Color, Active };

struct AnimKey {
    float time;  // seconds from the start of the clip
    float v[4];
};

struct AnimTrack {
    // Child path from the animator's object: "" is the object itself, "a/b" a grandchild.
    std::string path;
    AnimProperty property;
    // In ascending time.
    std::vector<AnimKey> keys;
};

// One state of an animation controller.
struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<AnimTrack> tracks;
};

// The states of an animation controller, fixed once given. Copies share one list, so the
// controllers of a template's many copies cost one list in all.
class AnimationClips {
public:
    AnimationClips() = default;
    AnimationClips(std::vector<AnimationClip> clips)
        : clips_(std::make_shared<const std::vector<AnimationClip>>(std::move(clips))) {}
    AnimationClips(std::initializer_list<AnimationClip> clips)
        : AnimationClips(std::vector<AnimationClip>(clips)) {}

    size_t size() const { return clips_ ? clips_->size() : 0; }
    bool empty() const { return size() == 0; }
    const AnimationClip& operator[](size_t i) const { return (*clips_)[i]; }

private:
    std::shared_ptr<const std::vector<AnimationClip>> clips_;
};

}  // namespace engine
