#pragma once

#include <cstdint>

#include "engine/Math.h"

namespace engine {

// The colour arithmetic of the procedural art and the drawing code.

// Channel by channel, alpha included: a colour seen through a tint.
inline Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// Towards black (f < 1) or brighter (f > 1), alpha kept.
inline Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
// Towards white by t, alpha kept.
inline Color Lift(Color c, float t) {
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}
inline Color Fade(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
// A channel as a byte, rounded; outside [0, 1] (or not a number) it is clamped.
inline uint8_t Channel(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace engine
