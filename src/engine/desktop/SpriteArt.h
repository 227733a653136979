#pragma once

#include "engine/Math.h"
#include "engine/SpriteAsset.h"
#include "engine/desktop/ArtFrame.h"

namespace engine {

class DrawList;

// The procedural pictures behind sprite shapes: block tiles with their symbols, selection
// outlines, flashes, explosions, water, characters and faces, bubbles, coins, backgrounds.
class SpriteArt {
public:
    // Draws the sprite's shape over the frame, its colours multiplied by `tint`. `time` (game
    // seconds) moves living shapes such as water; `age` (seconds since the sprite was first
    // drawn) plays one-off effects such as explosions. Unknown shapes are plain rects.
    static void Draw(DrawList& list, const ArtFrame& frame, const SpriteAsset& sprite, Color tint,
                     double time, float age);
    // Whether the shape's picture depends on its age.
    static bool Ages(const std::string& shape) { return shape == "explosion"; }
    // Whether the shape's picture holds still, so it can be drawn once and kept.
    static bool HoldsStill(const std::string& shape);
    // How far the picture reaches beyond its rect (shadows, glows), as a fraction of the
    // rect's shorter side.
    static float Overhang(const std::string& shape);
    // Whether the picture, in this colour, covers every pixel of its rect with nothing seen
    // through.
    static bool Opaque(const std::string& shape, Color color) {
        return shape == "background" && color.a >= 1;
    }
    // The colour the picture's soft edges fade into when drawn onto nothing.
    static Color Backing(const std::string& shape, Color color);
    // An alpha factor that breathes with time (the selection outline); 1 for most shapes. The
    // caller applies it to the tint, so a kept picture breathes too.
    static float Pulse(const std::string& shape, double time);
};

}  // namespace engine
