/*
 * Paints a burst over a row of blocks as a function of its age alone: nothing is kept between
 * frames, and a spark's course is worked out afresh from seeds built of its cell and number. The
 * registered painter wraps the call's draw list in a pen and passes on frame, colour and age. The
 * flash and the glow span the whole row and go down first; sparks and twinkles follow cell by
 * cell.
 */
#include "art/EffectArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "art/BlockArt.h"
#include "art/Pen.h"
#include "engine/desktop/ColorMath.h"
#include "engine/desktop/ShapeRegistry.h"

namespace Velloren {

namespace {

using engine::ArtFrame;
using engine::Color;
using engine::Fade;
using engine::kPi;
using engine::Lift;
using engine::Mul;
using engine::Shade;
using engine::ShapeArt;
using engine::Vec2;

void Explosion(Pen& pen, const ArtFrame& f, Color col, float age) {
    constexpr float kLength = 0.9f;
    const float p = age / kLength;
    // Past the end `left` would turn negative, and std::pow would then give NaN for the sparks'
    // alpha.
    if (p >= 1 || p < 0) return;
    const int cells = BlockArt::CellsOf(f);
    const float c = std::min(f.h, f.w / static_cast<float>(cells));
    const float left = 1 - p;
    // Fast at first and slowing to a stop: at p = 0.5 it is already 0.75.
    const float ease = 1 - left * left;
    // A short white-hot flash over the row.
    if (p < 0.25f) {
        float k = 1 - p / 0.25f;
        float grow = 0.1f * c * (1 - k);
        pen.Fill(pen.RoundRect(-grow, -grow, f.w + grow, f.h + grow, 0.22f * c),
                 Fade(Lift(col, 0.85f), 0.9f * k * k));
    }
    // A soft glow round the row that swells and is gone by half time.
    if (p < 0.5f) {
        float k = 1 - p / 0.5f;
        float g = c * (0.08f + 0.3f * ease);
        pen.Fill(pen.RoundRect(-g, -g, f.w + g, f.h + g, 0.3f * c + g), Fade(col, 0.22f * k * k));
    }
    for (int k = 0; k < cells; ++k) {
        Vec2 centre{(static_cast<float>(k) + 0.5f) * c, f.h * 0.5f};
        // Sparks: each flies out along its own fixed direction, slows, falls and fades.
        for (int i = 0; i < 9; ++i) {
            // Built from the indices alone, so a spark keeps its angle, speed and size from frame
            // to frame. The step of 17 keeps the three seeds a spark uses apart from its
            // neighbour's.
            uint32_t seed = static_cast<uint32_t>(k * 131 + i * 17 + 7);
            float angle = kTwoPi * (static_cast<float>(i) + Hash01(seed)) / 9.0f;
            float speed = 0.5f + 1.3f * Hash01(seed + 1);
            Vec2 dir{std::cos(angle), std::sin(angle)};
            // The flight follows the easing while the fall grows with p squared, reaching 0.7 of a
            // cell at the end.
            Vec2 at = centre + dir * (speed * c * ease) + Vec2{0, -0.7f * c * p * p};
            float size = c * (0.06f + 0.07f * Hash01(seed + 2)) * (1 - 0.5f * p);
            Vec2 side{-dir.y, dir.x};
            Color spark =
                Fade(Color::Lerp(Lift(col, 0.9f), col, std::min(1.0f, p * 1.6f)), std::pow(left, 1.2f));
            pen.FillSharp({at + dir * (size * 2.4f), at + side * (size * 0.5f), at - dir * (size * 1.0f),
                           at - side * (size * 0.5f)},
                          spark);
        }
        // Two four-point twinkles that flare and die early.
        float life = p * 2.2f;
        // Reached at p = 1 / 2.2, about 0.41 s. The sine below takes the size from zero to its
        // peak and back within that time.
        if (life < 1)
            for (int i = 0; i < 2; ++i) {
                uint32_t seed = static_cast<uint32_t>(k * 71 + i * 29 + 3);
                Vec2 at{centre.x + (Hash01(seed) - 0.5f) * c * 0.9f,
                        centre.y + (Hash01(seed + 1) - 0.5f) * c * 0.8f};
                float size = c * 0.26f * std::sin(life * kPi);
                pen.FillSharp(Pen::Star(at, 4, size, size * 0.2f, 0), Fade(Ink(1, 1, 0.94f, 1), col.a));
            }
    }
}

}  // namespace

void EffectArt::Register(engine::ShapeRegistry& shapes) {
    ShapeArt explosion;
    explosion.paint = [](const ShapeArt::Call& c) {
        Pen pen(c.list, c.frame);
        Explosion(pen, c.frame, c.color, c.age);
    };
    explosion.changes = ShapeArt::Changes::WithAge;
    shapes.Add("explosion", explosion);
}

}  // namespace Velloren
