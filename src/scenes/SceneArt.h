#pragma once

#include <memory>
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
    // The same eight in the high-contrast look, symbol for symbol: a colour-blind-safe palette
    // whose faces step in lightness from dark to light, on the "tile-contrast" shape.
    static std::vector<engine::Sprite> ContrastBlockColors();
    static engine::Sprite Outline();
    static engine::Sprite Flash();
    static engine::Sprite Explosion();
    static engine::Sprite Solid(const char* name, engine::Color color);

    // A short tone sweep, enough for a recognisable one-shot.
    static engine::Clip Tone(const char* name, float startHz, float endHz, float seconds, float volume);
    // Two bright notes in quick succession with a ringing overtone: a coin.
    static engine::Clip Chime(const char* name, float firstHz, float secondHz, float seconds, float volume);

    // The game's sounds. Synthesizing them takes longer than building the rest of the scene,
    // so the program makes them once and every load of the scene shares them.
    struct Sounds {
        std::vector<engine::Clip> movement;
        std::vector<engine::Clip> clearRow;
        engine::Clip waterFill;
        engine::Clip win;
        engine::Clip lose;
        engine::Clip drowning;
        std::vector<engine::Clip> coinCollect;
    };
    static std::shared_ptr<const Sounds> MakeSounds();
};

}  // namespace Velloren
