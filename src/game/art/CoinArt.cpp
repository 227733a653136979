/*
 * Paints a coin as stacked discs, largest first, then a ring, a star and a shine, and registers it
 * as a picture that holds still.
 */
#include "game/art/CoinArt.h"

#include <algorithm>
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

void Coin(Pen& pen, const ArtFrame& f, Color col) {
    // A white sprite asks for the usual gold.
    Color gold = (col.r > 0.98f && col.g > 0.98f && col.b > 0.98f) ? Ink(1, 0.78f, 0.22f, col.a) : col;
    // Half the shorter side, so the coin stays round and centred in an oblong frame.
    float r = std::min(f.w, f.h) * 0.5f;
    Vec2 c{f.w * 0.5f, f.h * 0.5f};
    pen.Fill(pen.Ellipse(c + Vec2{0, -0.06f * r}, r, r), Shade(gold, 0.6f));
    pen.Fill(pen.Ellipse(c, r, r), Shade(gold, 0.8f));
    // The blend spans the full radius while this disc stops at 0.84r, so its lower and upper edges
    // take the colours at 8% and 92%.
    pen.FillV(pen.Ellipse(c, 0.84f * r, 0.84f * r), Lift(gold, 0.3f), Shade(gold, 0.95f), c.y - r, c.y + r);
    pen.Stroke(pen.Ellipse(c, 0.64f * r, 0.64f * r), true, 0.07f * r, Fade(Shade(gold, 0.72f), 0.85f));
    pen.Fill(Pen::Star(c, 5, 0.36f * r, 0.15f * r), Shade(gold, 0.78f));
    std::vector<Vec2> shine;
    // From 108 to 171 degrees, the upper left, between the ring at 0.64r and the disc's edge at
    // 0.84r.
    pen.Arc(shine, c, 0.74f * r, 0.74f * r, 0.6f * kPi, 0.95f * kPi);
    pen.Stroke(shine, false, 0.09f * r, Ink(1, 1, 1, 0.55f * col.a));
}

}  // namespace

void CoinArt::Register(engine::ShapeRegistry& shapes) {
    ShapeArt coin = Pen::Kept([](Pen& pen, const ShapeArt::Call& c) { Coin(pen, c.frame, c.color); });
    coin.backing = [](Color color) { return Fade(Shade(color, 0.6f), 0); };
    shapes.Add("coin", coin);
}

}  // namespace Velloren
