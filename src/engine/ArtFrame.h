#pragma once

#include "engine/Math.h"
#include "engine/Rect.h"

namespace engine {

// A sprite's rectangle on the game's virtual screen: its lower-left corner, its axes (turned
// with the object, never mirrored, so pictures stay upright under a mirrored parent) and its
// size in virtual pixels. Points inside are (x, y) with 0 <= x <= w, 0 <= y <= h.
struct ArtFrame {
    Vec2 origin{};
    Vec2 ex{1, 0};
    Vec2 ey{0, 1};
    float w = 0, h = 0;
    // Virtual pixels per unit of the sprite's own size (a board cell for world sprites).
    float unit = 1;

    Vec2 At(float x, float y) const { return origin + ex * x + ey * y; }
    Vec2 At(Vec2 p) const { return At(p.x, p.y); }

    // An axis-aligned frame over a virtual-screen rect (screen-space interface).
    static ArtFrame FromRect(const Rect& r, float unit) {
        return {{r.x, r.y}, {1, 0}, {0, 1}, r.w, r.h, unit};
    }
};

}  // namespace engine
