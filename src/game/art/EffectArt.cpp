#include "game/art/EffectArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/ColorMath.h"
#include "engine/ShapeRegistry.h"
#include "game/art/BlockArt.h"
#include "game/art/Pen.h"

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

// The explosion is built of kept pictures, moved and faded as it plays out: a white-hot
// flash over the row, a glow that swells round it, and per cell sparks that fly out and
// twinkles that flare. Sizes that change go in a few steps, each kept once.
constexpr float kLength = 0.9f;
constexpr int kSparksPerCell = 9;
// Directions a spark's picture is kept for, and sizes of sparks.
constexpr int kSparkTurns = 32;
constexpr int kSparkSizes = 3;
constexpr int kGlowSteps = 8;
constexpr int kTwinkleSteps = 4;

float SparkSize(int sizeClass) {
    return 0.06f + 0.07f * (static_cast<float>(sizeClass) + 0.5f) / kSparkSizes;
}
float GlowReach(int step) { return 0.08f + 0.3f * static_cast<float>(step) / kGlowSteps; }

// The flash (symbol -1): a rounded rect over the whole frame, `unit` to a cell. The glow at
// one of its steps: the band round the row it reaches out from, left hollow inside, where
// the flash and the row are (a hollow picture blends far fewer pixels).
void Burst(Pen& pen, const ArtFrame& f, Color col, int symbol) {
    const float c = f.unit;
    if (symbol < 0) {
        pen.Fill(pen.RoundRect(0, 0, f.w, f.h, 0.22f * c), col);
        return;
    }
    const float g = GlowReach(symbol) * c, half = g * 0.5f;
    pen.Stroke(pen.RoundRect(half, half, f.w - half, f.h - half, 0.3f * c + half), true, g, col);
}

// A spark's outline about the point it flies at, for its symbol: a diamond pointing along
// one of kSparkTurns directions, of one of kSparkSizes sizes (`unit` to a cell).
std::vector<Vec2> SparkOutline(int symbol, float unit) {
    const int turn = ((symbol / kSparkSizes) % kSparkTurns + kSparkTurns) % kSparkTurns;
    const int sizeClass = ((symbol % kSparkSizes) + kSparkSizes) % kSparkSizes;
    const float angle = kTwoPi * static_cast<float>(turn) / kSparkTurns;
    const float size = SparkSize(sizeClass) * unit;
    const Vec2 dir{std::cos(angle), std::sin(angle)}, side{-dir.y, dir.x};
    return {dir * (size * 2.4f), side * (size * 0.5f), dir * -size, side * (size * -0.5f)};
}

// The corner of the outline's bounding box, below and left of the point it flies at.
Vec2 LowerLeft(const std::vector<Vec2>& outline) {
    Vec2 low = outline[0];
    for (Vec2 p : outline) low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    return low;
}

// A spark over a frame that just holds it.
void Spark(Pen& pen, const ArtFrame& f, Color col, int symbol) {
    std::vector<Vec2> outline = SparkOutline(symbol, f.unit);
    const Vec2 low = LowerLeft(outline);
    for (Vec2& p : outline) p = p - low;
    pen.Fill(outline, col);
}

void Twinkle(Pen& pen, const ArtFrame& f, Color col) {
    const float size = std::min(f.w, f.h) * 0.5f;
    pen.Fill(Pen::Star({f.w * 0.5f, f.h * 0.5f}, 4, size, size * 0.2f, 0), col);
}

// A part of the explosion: `shape` over a local rect of the row's frame, `unit` virtual
// pixels to a cell.
void Part(const ShapeArt::Call& c, const char* shape, Vec2 at, float w, float h, float unit, Color color,
          float alpha, int symbol = -1) {
    const ArtFrame& f = c.frame;
    const ArtFrame part{f.At(at), f.ex, f.ey, w, h, unit};
    c.parts.Draw(part, engine::SpriteAsset{"", shape, color, symbol}, {1, 1, 1, alpha}, 0);
}

void Explosion(const ShapeArt::Call& call) {
    const ArtFrame& f = call.frame;
    const Color col = call.color;
    const float p = call.age / kLength;
    if (p >= 1 || p < 0) return;
    const int cells = BlockArt::CellsOf(f);
    const float c = std::min(f.h, f.w / static_cast<float>(cells));
    const float left = 1 - p;
    const float ease = 1 - left * left;
    // A short white-hot flash over the row.
    if (p < 0.25f) {
        float k = 1 - p / 0.25f;
        float grow = 0.1f * c * std::round((1 - k) * 4) / 4;
        Part(call, "burst", {-grow, -grow}, f.w + 2 * grow, f.h + 2 * grow, c, Lift(col, 0.85f),
             0.9f * k * k);
    }
    // A soft glow round the row that swells and is gone by half time.
    if (p < 0.5f) {
        float k = 1 - p / 0.5f;
        int step = static_cast<int>(std::lround(ease * kGlowSteps));
        float g = c * GlowReach(step);
        Part(call, "burst", {-g, -g}, f.w + 2 * g, f.h + 2 * g, c, col, 0.22f * k * k, step);
    }
    const Color spark = Lift(col, 0.5f);
    const float sparkAlpha = std::pow(left, 1.2f);
    for (int k = 0; k < cells; ++k) {
        Vec2 centre{(static_cast<float>(k) + 0.5f) * c, f.h * 0.5f};
        // Sparks: each flies out along its own fixed direction, slows, falls and fades.
        for (int i = 0; i < kSparksPerCell; ++i) {
            uint32_t seed = static_cast<uint32_t>(k * 131 + i * 17 + 7);
            float angle = kTwoPi * (static_cast<float>(i) + Hash01(seed)) / kSparksPerCell;
            float speed = 0.5f + 1.3f * Hash01(seed + 1);
            int turn = static_cast<int>(std::lround(angle / kTwoPi * kSparkTurns)) % kSparkTurns;
            int sizeClass = std::min(kSparkSizes - 1, static_cast<int>(Hash01(seed + 2) * kSparkSizes));
            float a = kTwoPi * static_cast<float>(turn) / kSparkTurns;
            Vec2 at =
                centre + Vec2{std::cos(a), std::sin(a)} * (speed * c * ease) + Vec2{0, -0.7f * c * p * p};
            float side = 4.8f * SparkSize(sizeClass) * c;
            Part(call, "spark", at - Vec2{side, side} * 0.5f, side, side, c, spark, sparkAlpha,
                 turn * kSparkSizes + sizeClass);
        }
        // Two four-point twinkles that flare and die early.
        float life = p * 2.2f;
        if (life < 1)
            for (int i = 0; i < 2; ++i) {
                uint32_t seed = static_cast<uint32_t>(k * 71 + i * 29 + 3);
                Vec2 at{centre.x + (Hash01(seed) - 0.5f) * c * 0.9f,
                        centre.y + (Hash01(seed + 1) - 0.5f) * c * 0.8f};
                int step = std::max(1, static_cast<int>(std::ceil(std::sin(life * kPi) * kTwinkleSteps)));
                float side = 2 * c * 0.26f * static_cast<float>(step) / kTwinkleSteps;
                Part(call, "twinkle", at - Vec2{side, side} * 0.5f, side, side, c, Ink(1, 1, 0.94f, 1), col.a,
                     step);
            }
    }
}

}  // namespace

void EffectArt::Register(engine::ShapeRegistry& shapes) {
    ShapeArt explosion;
    explosion.paint = Explosion;
    explosion.changes = ShapeArt::Changes::WithAge;
    shapes.Add("explosion", explosion);

    // The explosion's parts, kept and faded; a symbol tells apart the steps of a size.
    ShapeArt burst =
        Pen::Kept([](Pen& pen, const ShapeArt::Call& c) { Burst(pen, c.frame, c.color, c.sprite.symbol); });
    shapes.Add("burst", burst);
    ShapeArt spark =
        Pen::Kept([](Pen& pen, const ShapeArt::Call& c) { Spark(pen, c.frame, c.color, c.sprite.symbol); });
    spark.overhang = 0;
    shapes.Add("spark", spark);
    ShapeArt twinkle = Pen::Kept([](Pen& pen, const ShapeArt::Call& c) { Twinkle(pen, c.frame, c.color); });
    twinkle.overhang = 0;
    shapes.Add("twinkle", twinkle);
}

}  // namespace Velloren
