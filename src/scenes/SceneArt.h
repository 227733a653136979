#pragma once

#include <vector>

#include "engine/AudioClip.h"
#include "engine/Math.h"
#include "engine/SpriteAsset.h"

namespace Velloren {

// The procedural sprites and synthesized sounds the scenes use.
class SceneArt {
public:
    // Colour sprites of the first theme: distinct hues that stay apart for colour-blind
    // players, each with its own symbol so colour is never the only cue.
    static std::vector<engine::Sprite> BlockColors();
    static engine::Sprite Outline();
    static engine::Sprite Flash();
    static engine::Sprite Explosion();
    static engine::Sprite Solid(const char* name, engine::Color color);

    // A short tone sweep, enough for a recognisable one-shot.
    static engine::Clip Tone(const char* name, float startHz, float endHz, float seconds, float volume);
};

}  // namespace Velloren
