#include "game/art/HintArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ColorMath.h"
#include "engine/ShapeRegistry.h"
#include "game/art/Pen.h"

namespace Velloren {

namespace {

using engine::ArtFrame;
using engine::Color;
using engine::Fade;
using engine::Lift;
using engine::ShapeArt;
using engine::Vec2;

// A soft halo, and a bright ring that hugs the group's tiles (they stand a little inside
// their cells) with a white line on its inner edge, so it shows on a tile of its own colour.
void Pulse(Pen& pen, const ShapeArt::Call& c) {
    const ArtFrame& f = c.frame;
    const Color col = c.color;
    const float cell = std::min(f.h, f.unit);
    const float radius = 0.2f * cell;
    auto ring = [&](float out) { return pen.RoundRect(-out, -out, f.w + out, f.h + out, radius + out); };
    pen.Stroke(ring(0.2f * cell), true, 0.3f * cell, Fade(col, 0.25f));
    pen.Stroke(ring(0.09f * cell), true, 0.16f * cell, Fade(col, 0.55f));
    pen.Stroke(ring(0.02f * cell), true, 0.12f * cell, col);
    pen.Stroke(ring(-0.04f * cell), true, 0.035f * cell, Ink(1, 1, 1, 0.9f * col.a));
}

// Pointing right in its frame; the left-pointing one is its mirror image. The shaft runs at
// the row's middle, the head fills the last part, never more than half the length.
std::vector<Vec2> ArrowOutline(const ArtFrame& f, bool left, float grow) {
    const float cell = std::min(f.h, f.unit);
    const float mid = f.h * 0.5f, shaft = 0.1f * cell + grow, head = 0.3f * cell + grow * 1.6f;
    const float headLength = std::min(0.45f * cell, 0.5f * f.w);
    const float tip = f.w + grow * 1.4f, base = f.w - headLength, tail = 0.1f * cell - grow;
    std::vector<Vec2> p = {{tail, mid - shaft}, {base, mid - shaft}, {base, mid - head}, {tip, mid},
                           {base, mid + head},  {base, mid + shaft}, {tail, mid + shaft}};
    if (left)
        for (Vec2& v : p) v.x = f.w - v.x;
    return p;
}

void Arrow(Pen& pen, const ShapeArt::Call& c) {
    const ArtFrame& f = c.frame;
    const bool left = c.sprite.symbol == 1;
    const float cell = std::min(f.h, f.unit);
    const Color col = c.color, ink = Ink(0.07f, 0.09f, 0.2f, 0.85f * col.a);
    std::vector<Vec2> shadow = ArrowOutline(f, left, 0.05f * cell);
    for (Vec2& v : shadow) v.y -= 0.04f * cell;
    pen.Fill(shadow, Fade(ink, 0.4f));
    pen.Fill(ArrowOutline(f, left, 0.05f * cell), ink);
    pen.FillV(ArrowOutline(f, left, 0), Lift(col, 0.45f), col, f.h * 0.3f, f.h * 0.7f);
}

}  // namespace

void HintArt::Register(engine::ShapeRegistry& shapes) {
    ShapeArt pulse = Pen::Kept(Pulse);
    pulse.overhang = 0.6f;
    // Breathes deeper and slower than a selection, so the two never look alike.
    pulse.pulse = [](double time) { return 0.7f + 0.3f * static_cast<float>(std::sin(time * 5.0)); };
    shapes.Add("hintPulse", pulse);

    ShapeArt arrow = Pen::Kept(Arrow);
    arrow.overhang = 0.2f;
    shapes.Add("hintArrow", arrow);
}

}  // namespace Velloren
