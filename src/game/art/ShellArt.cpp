#include "game/art/ShellArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/ColorMath.h"
#include "engine/ShapeRegistry.h"
#include "game/art/Pen.h"

namespace Velloren {

namespace {

using engine::ArtFrame;
using engine::Color;
using engine::Fade;
using engine::kPi;
using engine::ShapeArt;
using engine::Vec2;

// An icon is painted in a square of side s centred in its frame.
struct Square {
    Vec2 c;
    float s;
    Vec2 At(float x, float y) const { return {c.x + x * s, c.y + y * s}; }
};

Square SquareOf(const ArtFrame& f) { return {{f.w * 0.5f, f.h * 0.5f}, std::min(f.w, f.h)}; }

// The shadow under every icon: the same picture, dark and a little lower.
Color ShadowOf(Color col) { return Ink(0, 0, 0, 0.3f * col.a); }

void Gear(Pen& pen, const Square& q, Color col, int) {
    constexpr int kTeeth = 8;
    const float outer = 0.44f * q.s, inner = 0.33f * q.s;
    std::vector<Vec2> body;
    for (int i = 0; i < kTeeth; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / kTeeth;
        for (auto [r, da] : {std::pair{inner, -0.3f}, {outer, -0.16f}, {outer, 0.16f}, {inner, 0.3f}})
            body.push_back({q.c.x + r * std::cos(a + da), q.c.y + r * std::sin(a + da)});
    }
    pen.Fill(body, col);
    // The hub's hole, a recess rather than a cut-out so any face shows it.
    pen.Fill(pen.Ellipse(q.c, 0.14f * q.s, 0.14f * q.s), Ink(0, 0, 0, 0.45f * col.a));
}

void Levels(Pen& pen, const Square& q, Color col, int) {
    const float cell = 0.22f * q.s, gap = 0.09f * q.s;
    for (int row = -1; row <= 1; ++row)
        for (int column = -1; column <= 1; ++column) {
            Vec2 m =
                q.c + Vec2{static_cast<float>(column) * (cell + gap), static_cast<float>(row) * (cell + gap)};
            pen.Fill(
                pen.RoundRect(m.x - cell / 2, m.y - cell / 2, m.x + cell / 2, m.y + cell / 2, 0.25f * cell),
                col);
        }
}

// Symbol 1 is the sound switched off: the cone with a cross where its waves were.
void Speaker(Pen& pen, const Square& q, Color col, int symbol) {
    pen.Fill({q.At(-0.4f, -0.12f), q.At(-0.2f, -0.12f), q.At(0.02f, -0.34f), q.At(0.02f, 0.34f),
              q.At(-0.2f, 0.12f), q.At(-0.4f, 0.12f)},
             col);
    if (symbol == 1) {
        const float line = 0.075f * q.s;
        pen.Line(q.At(0.14f, -0.14f), q.At(0.4f, 0.14f), line, col);
        pen.Line(q.At(0.14f, 0.14f), q.At(0.4f, -0.14f), line, col);
        return;
    }
    for (float r : {0.16f, 0.3f}) {
        std::vector<Vec2> wave;
        pen.Arc(wave, q.At(0.06f, 0), r * q.s, r * q.s, -0.28f * kPi, 0.28f * kPi);
        pen.Stroke(wave, false, 0.065f * q.s, col);
    }
}

// Symbol 1 is vibrations switched off: the phone struck through.
void Vibrate(Pen& pen, const Square& q, Color col, int symbol) {
    const float w = 0.15f * q.s, h = 0.3f * q.s;
    pen.Stroke(pen.RoundRect(q.c.x - w, q.c.y - h, q.c.x + w, q.c.y + h, 0.06f * q.s), true, 0.06f * q.s,
               col);
    pen.Fill(pen.Ellipse(q.At(0, -0.2f), 0.03f * q.s, 0.03f * q.s), col);
    // The buzz: a zigzag either side.
    for (float side : {-1.0f, 1.0f}) {
        std::vector<Vec2> zig;
        for (int i = 0; i <= 4; ++i)
            zig.push_back(q.At(side * (0.3f + (i % 2 ? 0.07f : 0)), -0.2f + 0.1f * static_cast<float>(i)));
        pen.Stroke(zig, false, 0.05f * q.s, col);
    }
    if (symbol == 1) pen.Line(q.At(-0.38f, -0.38f), q.At(0.38f, 0.38f), 0.075f * q.s, col);
}

void Cross(Pen& pen, const Square& q, Color col, int) {
    const float d = 0.25f, line = 0.1f * q.s;
    pen.Line(q.At(-d, -d), q.At(d, d), line, col);
    pen.Line(q.At(-d, d), q.At(d, -d), line, col);
}

void Tick(Pen& pen, const Square& q, Color col, int) {
    pen.Stroke({q.At(-0.3f, 0.02f), q.At(-0.08f, -0.22f), q.At(0.32f, 0.26f)}, false, 0.12f * q.s, col);
}

// A light bulb: the glass, its screw base in two bands, and a spark of light inside.
void Bulb(Pen& pen, const Square& q, Color col, int) {
    pen.Fill(pen.Ellipse(q.At(0, 0.1f), 0.26f * q.s, 0.26f * q.s), col);
    // The neck narrows from the glass to the base.
    pen.Fill({q.At(-0.17f, -0.04f), q.At(0.17f, -0.04f), q.At(0.11f, -0.2f), q.At(-0.11f, -0.2f)}, col);
    for (float y : {-0.25f, -0.34f})
        pen.Fill(pen.RoundRect(q.c.x - 0.11f * q.s, q.c.y + (y - 0.035f) * q.s, q.c.x + 0.11f * q.s,
                               q.c.y + (y + 0.035f) * q.s, 0.03f * q.s),
                 col);
    pen.Stroke({q.At(-0.07f, 0.0f), q.At(-0.02f, 0.12f), q.At(0.03f, 0.0f), q.At(0.08f, 0.12f)}, false,
               0.035f * q.s, Ink(0, 0, 0, 0.35f * col.a));
}

void Add(engine::ShapeRegistry& shapes, const char* name, void (*icon)(Pen&, const Square&, Color, int)) {
    ShapeArt art;
    art.paint = [icon](const ShapeArt::Call& c) {
        Pen pen(c.drawing, c.frame);
        Square q = SquareOf(c.frame);
        Square low{q.c + Vec2{0, -0.035f * q.s}, q.s};
        icon(pen, low, ShadowOf(c.color), c.sprite.symbol);
        icon(pen, q, c.color, c.sprite.symbol);
    };
    art.holdsStill = true;
    art.overhang = 0.05f;
    shapes.Add(name, art);
}

}  // namespace

void ShellArt::Register(engine::ShapeRegistry& shapes) {
    Add(shapes, "gear", Gear);
    Add(shapes, "levels", Levels);
    Add(shapes, "speaker", Speaker);
    Add(shapes, "vibrate", Vibrate);
    Add(shapes, "cross", Cross);
    Add(shapes, "tick", Tick);
    Add(shapes, "bulb", Bulb);
}

}  // namespace Velloren
