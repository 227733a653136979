#pragma once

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

}  // namespace engine
