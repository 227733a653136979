/*
 * Paints three pictures tinted by the call's colour and puts them in the shape registry by name.
 * Register wraps each painter with Pen::Kept, changes the properties whose defaults don't suit,
 * then adds the result. The painting itself runs later, through the stored callback, in the frame
 * the call brings.
 */
#include "game/art/SceneryArt.h"

#include <algorithm>
#include <cstdint>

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

void Background(Pen& pen, const ArtFrame& f, Color col) {
    const float w = f.w, h = f.h;
    pen.FillV(pen.RoundRect(0, 0, w, h, 0), Lift(col, 0.16f), Shade(col, 0.5f), 0, h);
    // Soft, large discs of light keep a flat gradient from looking empty.
    for (int i = 0; i < 7; ++i) {
        // A disc hashes seed to seed + 3; steps of 19 keep these ranges apart, so the discs share
        // no seed and the picture comes out the same at every painting.
        uint32_t seed = static_cast<uint32_t>(i * 19 + 1);
        float r = (0.12f + 0.2f * Hash01(seed)) * std::min(w, h);
        Vec2 c{Hash01(seed + 1) * w, (0.25f + 0.75f * Hash01(seed + 2)) * h};
        pen.Fill(pen.Ellipse(c, r, r), Ink(1, 1, 1, (0.025f + 0.025f * Hash01(seed + 3)) * col.a));
    }
}

void Panel(Pen& pen, const ArtFrame& f, Color col) {
    // Half the shorter side is the largest radius that fits: a 200 by 40 panel gets 20, while a
    // 200 by 100 one stops at 28.
    float r = std::min(std::min(f.w, f.h) * 0.5f, 28.0f);
    pen.Fill(pen.RoundRect(0, 0, f.w, f.h, r), col);
}

}  // namespace

void SceneryArt::Register(engine::ShapeRegistry& shapes) {
    ShapeArt background =
        Pen::Kept([](Pen& pen, const ShapeArt::Call& c) { Background(pen, c.frame, c.color); });
    background.overhang = 0;
    background.opaque = true;
    shapes.Add("background", background);

    ShapeArt panel = Pen::Kept([](Pen& pen, const ShapeArt::Call& c) { Panel(pen, c.frame, c.color); });
    // Panels are mostly translucent and rarely fade: copied unfaded, they blend faster.
    panel.keepsAlpha = true;
    shapes.Add("panel", panel);

    ShapeArt circle = Pen::Kept([](Pen& pen, const ShapeArt::Call& c) {
        const ArtFrame& f = c.frame;
        pen.Fill(pen.Ellipse({f.w * 0.5f, f.h * 0.5f}, f.w * 0.5f, f.h * 0.5f), c.color);
    });
    shapes.Add("circle", circle);
}

}  // namespace Velloren
