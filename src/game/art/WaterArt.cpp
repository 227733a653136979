#include "game/art/WaterArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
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
using engine::Lift;
using engine::Mul;
using engine::Shade;
using engine::ShapeArt;
using engine::Vec2;

float Frac(double v) { return static_cast<float>(v - std::floor(v)); }

// The water is built of kept pictures that are moved and faded, never of triangles painted
// afresh every frame: two wave strips whose profile repeats every kPeriod units, scrolled
// sideways against each other, the body under them, and glints and rings that drift in it.
constexpr float kPeriod = 2.7f;
// The surface's height above the line where the front strip meets the body, in units.
constexpr float kBand = 0.6f;
// The back strip's lowest point under the surface, where it has faded out.
constexpr float kBackDepth = 0.35f;
// Strips reach this far above the surface, clear of the highest crest.
constexpr float kStripTop = 0.2f;

// The waves' shape along x (units), about -1 .. 1; it repeats every kPeriod units.
float Profile(float x) {
    const float k = x / kPeriod * kTwoPi;
    return 0.62f * std::sin(k) + 0.38f * std::sin(2 * k + 1.1f);
}

float WaveAmplitude(float unit) { return 0.085f * unit; }

// A strip of columns over a frame, each from its wavy top down to the frame's bottom: a soft
// edge a pixel high, the top colour, then `bottom`'s colour at y = 0.
void WaveStrip(Pen& pen, const ArtFrame& f, float surface, float amp, Color top, Color bottom) {
    const float u = f.unit > 0 ? f.unit : f.h;
    const int columns = std::clamp(static_cast<int>(f.w / (6 * pen.pixel())), 24, 400);
    std::vector<Vec2> points;
    std::vector<Color> colors;
    std::vector<int> indices;
    for (int i = 0; i <= columns; ++i) {
        const float x = f.w * static_cast<float>(i) / static_cast<float>(columns);
        const float y = surface + amp * Profile(x / u);
        points.insert(points.end(), {{x, y + pen.pixel()}, {x, y}, {x, 0}});
        colors.insert(colors.end(), {Fade(top, 0), top, bottom});
    }
    for (int i = 0; i < columns; ++i)
        for (int r = 0; r < 2; ++r) {
            const int a = i * 3 + r, b = a + 3;
            indices.insert(indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    pen.Mesh(points, colors, indices);
}

// The front strip: the water's colour from its lighter crest down to the body, with the
// light line along the surface.
void Front(Pen& pen, const ArtFrame& f, Color col) {
    const float u = f.unit > 0 ? f.unit : f.h;
    const float amp = WaveAmplitude(u), surface = kBand * u;
    WaveStrip(pen, f, surface, amp, Lift(col, 0.2f), col);
    const int columns = std::clamp(static_cast<int>(f.w / (6 * pen.pixel())), 24, 400);
    std::vector<Vec2> line;
    for (int i = 0; i <= columns; ++i) {
        const float x = f.w * static_cast<float>(i) / static_cast<float>(columns);
        line.push_back({x, surface + amp * Profile(x / u) - 0.025f * u});
    }
    pen.Stroke(line, false, 0.075f * u, Fade(Lift(col, 0.75f), 0.85f));
}

// A paler wave behind the front one, fading out with depth, gives the surface depth.
void Back(Pen& pen, const ArtFrame& f, Color col) {
    const float u = f.unit > 0 ? f.unit : f.h;
    const Color back = Fade(Lift(col, 0.45f), 0.5f);
    WaveStrip(pen, f, (kBackDepth + 0.07f) * u, WaveAmplitude(u) * 1.15f, back, Fade(back, 0));
}

// The body under the waves: one mesh, darkening with depth, so that no two pieces meet in it.
void Body(Pen& pen, const ArtFrame& f, Color col) {
    const float u = f.unit > 0 ? f.unit : f.h;
    Color deep = Shade(col, 0.55f);
    deep.a = std::min(1.0f, col.a * 1.2f);
    const Color middle = Color::Lerp(col, deep, 0.7f);
    const float mid = std::max(0.0f, f.h - 3.4f * u);
    pen.Mesh({{0, f.h}, {f.w, f.h}, {0, mid}, {f.w, mid}, {0, 0}, {f.w, 0}},
             {col, col, middle, middle, deep, deep}, {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4});
}

void Glint(Pen& pen, const ArtFrame& f, Color col) {
    const float r = f.h * 0.5f;
    pen.Line({r, r}, {std::max(r, f.w - r), r}, f.h, col);
}

void Ring(Pen& pen, const ArtFrame& f, Color col) {
    // The ring's band reaches an eighth of its radius beyond it.
    const float r = std::min(f.w, f.h) * 0.5f / 1.125f;
    pen.Stroke(pen.Ellipse({f.w * 0.5f, f.h * 0.5f}, r, r), true, 0.25f * r, col);
}

// A part of the water, `shape`, over a local rect of the water's frame. Parts of one shape
// but of different sizes (the glints, the rings) each have a `symbol` of their own, so that
// each keeps a picture of its own size rather than borrow one near it.
void Part(const ShapeArt::Call& c, const char* shape, float x, float y, float w, float h, Color color,
          float alpha = 1, int symbol = -1) {
    const ArtFrame& f = c.frame;
    const ArtFrame part{f.At(x, y), f.ex, f.ey, w, h, f.unit};
    c.parts.Draw(part, engine::SpriteAsset{"", shape, color, symbol}, {1, 1, 1, alpha}, 0);
}

void Water(const ShapeArt::Call& c) {
    Pen pen(c.drawing, c.frame);
    const ArtFrame& f = c.frame;
    const Color col = c.color;
    const float u = f.unit > 0 ? f.unit : f.h;
    const float w = f.w, h = f.h, px = pen.pixel();
    const float period = kPeriod * u;
    const double time = c.time;
    const float t = static_cast<float>(std::fmod(time, 10000.0));
    // Whole output pixels: the strips and the body meet on an edge between pixels, and each
    // is copied at its own size.
    auto whole = [px](float length) { return std::ceil(length / px - 0.01f) * px; };
    const float band = pen.SnapY(h - kBand * u);
    const float stripWidth = whole(w + period);
    // Where each strip's profile starts: they drift apart, the front one faster.
    const float frontShift = Frac(time * 1.3 / kTwoPi) * period;
    const float backShift = Frac(-time * 0.9 / kTwoPi + 0.37) * period;
    const float backBottom = pen.SnapY(h - kBackDepth * u);
    // Sizes that stay the same from frame to frame, so each part is painted once.
    Part(c, "water-back", pen.SnapX(-backShift), backBottom, stripWidth, whole((kStripTop + kBackDepth) * u),
         col);
    Part(c, "water-front", pen.SnapX(-frontShift), band, stripWidth, whole((kStripTop + kBand) * u), col);
    const float depth = whole(h - kBand * u);
    Part(c, "water-body", pen.SnapX(0), band - depth, whole(w), depth, col);
    const float amp = WaveAmplitude(u);
    auto surface = [&](float x) { return h + amp * Profile((x + frontShift) / u); };
    // Glints that drift under the surface and rings that rise to it.
    for (int i = 0; i < 7; ++i) {
        uint32_t seed = static_cast<uint32_t>(i * 37 + 11);
        float x = Frac(Hash01(seed) + time * 0.02 * (0.5 + Hash01(seed + 1))) * w;
        float y = surface(x) - (0.28f + 0.5f * Hash01(seed + 2)) * u;
        float len = (0.22f + 0.25f * Hash01(seed + 3)) * u, thick = 0.045f * u;
        float shimmer = 0.5f + 0.5f * std::sin(t * 1.7f + static_cast<float>(i) * 2.1f);
        Part(c, "water-glint", x - len * 0.5f - thick * 0.5f, y - thick * 0.5f, len + thick, thick,
             Ink(1, 1, 1, 1), 0.22f * shimmer * col.a, i);
    }
    for (int i = 0; i < 9; ++i) {
        uint32_t seed = static_cast<uint32_t>(i * 53 + 5);
        float rise = Frac(time * (0.08 + 0.07 * Hash01(seed + 1)) + Hash01(seed + 2));
        float x = Hash01(seed) * w + 0.12f * u * std::sin(t * 1.4f + static_cast<float>(i));
        float top = surface(x);
        float y = top - 3.6f * u * (1 - rise);
        float r = (0.045f + 0.05f * Hash01(seed + 3)) * u, side = 2.25f * r;
        float alpha = std::min(1.0f, (1 - rise) * 4) * std::min(1.0f, rise * 5) * 0.6f;
        if (y + r > top) continue;
        Part(c, "water-ring", x - side * 0.5f, y - side * 0.5f, side, side, Lift(col, 0.8f), alpha, i);
    }
}

void Bubble(Pen& pen, const ArtFrame& f, Color col) {
    float r = std::min(f.w, f.h) * 0.5f;
    Vec2 c{f.w * 0.5f, f.h * 0.5f};
    pen.Fill(pen.Ellipse(c, r, r), Fade(Lift(col, 0.5f), 0.16f));
    pen.Stroke(pen.Ellipse(c, r * 0.93f, r * 0.93f), true, 0.13f * r, Fade(Lift(col, 0.65f), 0.8f));
    pen.Fill(pen.Ellipse(c + Vec2{-0.35f * r, 0.35f * r}, 0.18f * r, 0.13f * r), Ink(1, 1, 1, 0.75f * col.a));
}

}  // namespace

void WaterArt::Register(engine::ShapeRegistry& shapes) {
    ShapeArt water;
    water.paint = Water;
    water.changes = ShapeArt::Changes::WithTime;
    shapes.Add("water", water);
    // Reduced motion: the same water with its surface, glints and rings held still.
    ShapeArt calm;
    calm.paint = [](const ShapeArt::Call& c) {
        Water({c.drawing, c.frame, c.sprite, c.color, 0.0, c.age, c.parts});
    };
    shapes.Add("water-calm", calm);

    // The water's parts: kept, each painted once, then moved and faded.
    auto part = [&](const char* name, Pen::Painter paint, bool keepsAlpha, float overhang) {
        ShapeArt art = Pen::Kept(paint);
        art.keepsAlpha = keepsAlpha;
        art.overhang = overhang;
        shapes.Add(name, art);
    };
    part(
        "water-back", [](Pen& pen, const ShapeArt::Call& c) { Back(pen, c.frame, c.color); }, true, 0);
    part(
        "water-front", [](Pen& pen, const ShapeArt::Call& c) { Front(pen, c.frame, c.color); }, true, 0);
    part(
        "water-body", [](Pen& pen, const ShapeArt::Call& c) { Body(pen, c.frame, c.color); }, true, 0);
    part(
        "water-glint", [](Pen& pen, const ShapeArt::Call& c) { Glint(pen, c.frame, c.color); }, false, 0.03f);
    part(
        "water-ring", [](Pen& pen, const ShapeArt::Call& c) { Ring(pen, c.frame, c.color); }, false, 0.03f);

    ShapeArt bubble = Pen::Kept([](Pen& pen, const ShapeArt::Call& c) { Bubble(pen, c.frame, c.color); });
    bubble.backing = [](Color color) { return Fade(Lift(color, 0.65f), 0); };
    shapes.Add("bubble", bubble);
}

}  // namespace Velloren
