#include "game/art/BlockArt.h"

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
using engine::kPi;
using engine::Lift;
using engine::Mul;
using engine::Shade;
using engine::ShapeArt;
using engine::Vec2;

// One of eight glyphs centred on c, about 2g across.
void Glyph(Pen& pen, Vec2 c, float g, int symbol, Color ink) {
    switch (((symbol % 8) + 8) % 8) {
        case 0:  // circle
            pen.Fill(pen.Ellipse(c, 0.92f * g, 0.92f * g), ink);
            break;
        case 1:  // square
            pen.Fill(pen.RoundRect(c.x - 0.8f * g, c.y - 0.8f * g, c.x + 0.8f * g, c.y + 0.8f * g, 0.18f * g),
                     ink);
            break;
        case 2:  // triangle, its weight centred
            pen.Fill(Pen::Star({c.x, c.y - 0.1f * g}, 3, 1.18f * g, 0), ink);
            break;
        case 3:  // diamond
            pen.Fill({{c.x, c.y - 1.15f * g},
                      {c.x + 0.9f * g, c.y},
                      {c.x, c.y + 1.15f * g},
                      {c.x - 0.9f * g, c.y}},
                     ink);
            break;
        case 4: {  // cross: one outline, so a translucent ink never doubles where the arms meet
            float l = 1.02f * g, t = 0.33f * g;
            pen.Fill({{c.x - t, c.y - l},
                      {c.x + t, c.y - l},
                      {c.x + t, c.y - t},
                      {c.x + l, c.y - t},
                      {c.x + l, c.y + t},
                      {c.x + t, c.y + t},
                      {c.x + t, c.y + l},
                      {c.x - t, c.y + l},
                      {c.x - t, c.y + t},
                      {c.x - l, c.y + t},
                      {c.x - l, c.y - t},
                      {c.x - t, c.y - t}},
                     ink);
            break;
        }
        case 5:  // star
            pen.Fill(Pen::Star({c.x, c.y - 0.05f * g}, 5, 1.2f * g, 0.5f * g), ink);
            break;
        case 6:  // ring
            pen.Stroke(pen.Ellipse(c, 0.78f * g, 0.78f * g), true, 0.36f * g, ink);
            break;
        default:  // bar
            pen.Fill(
                pen.RoundRect(c.x - 1.05f * g, c.y - 0.32f * g, c.x + 1.05f * g, c.y + 0.32f * g, 0.3f * g),
                ink);
            break;
    }
}

// The rounded body every block-shaped picture shares: tile, flash and outline line up.
struct TileBody {
    float cell, margin, radius;
    explicit TileBody(const ArtFrame& f, int cells)
        : cell(std::min(f.h, f.w / static_cast<float>(cells))), margin(0.045f * cell), radius(0.2f * cell) {}
};

void Tile(Pen& pen, const ArtFrame& f, Color col, int symbol) {
    const int cells = BlockArt::CellsOf(f);
    TileBody b(f, cells);
    const float c = b.cell, m = b.margin, r = b.radius, w = f.w, h = f.h;
    if (c < pen.pixel()) return;
    // Drop shadow, then the bevel: a dark rim below, a light rim above, the face between.
    pen.Fill(pen.RoundRect(m, m - 0.07f * c, w - m, h - m - 0.07f * c, r), Ink(0, 0, 0, 0.22f * col.a));
    pen.FillV(pen.RoundRect(m, m, w - m, h - m, r), Shade(col, 0.78f), Shade(col, 0.52f), m, h - m);
    pen.FillV(pen.RoundRect(m, m + 0.09f * c, w - m, h - m, r), Lift(col, 0.5f), Lift(col, 0.12f), m, h - m);
    const float fx = m + 0.075f * c, fy0 = m + 0.135f * c, fy1 = h - m - 0.075f * c;
    pen.FillV(pen.RoundRect(fx, fy0, w - fx, fy1, r * 0.7f), Lift(col, 0.14f), Shade(col, 0.92f), fy0, fy1);
    // Gloss over the upper half of the face.
    pen.FillV(pen.RoundRect(fx + 0.05f * c, h * 0.6f, w - fx - 0.05f * c, fy1 - 0.04f * c, r * 0.5f),
              Ink(1, 1, 1, 0.24f * col.a), Ink(1, 1, 1, 0.04f * col.a), h * 0.6f, fy1);
    // Grooves between the cells of one piece, so its length reads at a glance.
    for (int k = 1; k < cells; ++k) {
        float x = static_cast<float>(k) * c;
        pen.Line({x - 0.012f * c, fy0 + 0.03f * c}, {x - 0.012f * c, fy1 - 0.03f * c}, 0.035f * c,
                 Fade(Shade(col, 0.62f), 0.7f));
        pen.Line({x + 0.022f * c, fy0 + 0.03f * c}, {x + 0.022f * c, fy1 - 0.03f * c}, 0.025f * c,
                 Fade(Lift(col, 0.5f), 0.45f));
    }
    if (symbol < 0) return;
    const float g = 0.2f * c;
    for (int k = 0; k < cells; ++k) {
        Vec2 centre{(static_cast<float>(k) + 0.5f) * c, h * 0.5f + 0.015f * c};
        Glyph(pen, {centre.x, centre.y - 0.035f * c}, g, symbol, Fade(Shade(col, 0.42f), 0.6f));
        Glyph(pen, centre, g, symbol, Ink(1, 1, 1, 0.94f * col.a));
    }
}

// The high-contrast tile: a flat face in its colour inside a thick black outline, and a
// large glyph per cell, black on a light face and white on a dark one, so neither the hue nor
// a fine detail has to be seen to tell two colours apart.
void ContrastTile(Pen& pen, const ArtFrame& f, Color col, int symbol) {
    const int cells = BlockArt::CellsOf(f);
    TileBody b(f, cells);
    const float c = b.cell, m = b.margin, r = b.radius, w = f.w, h = f.h;
    if (c < pen.pixel()) return;
    const float rim = 0.09f * c;
    pen.Fill(pen.RoundRect(m, m, w - m, h - m, r), Ink(0, 0, 0, col.a));
    pen.Fill(pen.RoundRect(m + rim, m + rim, w - m - rim, h - m - rim, std::max(0.0f, r - rim)), col);
    // Black lines between the cells of one piece.
    for (int k = 1; k < cells; ++k) {
        float x = static_cast<float>(k) * c;
        pen.Line({x, m + rim}, {x, h - m - rim}, 0.05f * c, Ink(0, 0, 0, col.a));
    }
    if (symbol < 0) return;
    const Color ink = BlockArt::ContrastInk(col);
    for (int k = 0; k < cells; ++k)
        Glyph(pen, {(static_cast<float>(k) + 0.5f) * c, h * 0.5f}, 0.27f * c, symbol, Fade(ink, col.a));
}

void Flash(Pen& pen, const ArtFrame& f, Color col) {
    TileBody b(f, BlockArt::CellsOf(f));
    pen.Fill(pen.RoundRect(b.margin, b.margin, f.w - b.margin, f.h - b.margin, b.radius), col);
}

void Outline(Pen& pen, const ArtFrame& f, Color col) {
    TileBody b(f, BlockArt::CellsOf(f));
    const float c = b.cell;
    float e = 0.01f * c;
    auto ring = pen.RoundRect(-e, -e, f.w + e, f.h + e, b.radius + e);
    pen.Stroke(ring, true, 0.2f * c, Fade(col, 0.2f));
    pen.Stroke(ring, true, 0.075f * c, col);
    auto inner = pen.RoundRect(0.05f * c, 0.05f * c, f.w - 0.05f * c, f.h - 0.05f * c, b.radius * 0.8f);
    pen.Stroke(inner, true, 0.025f * c, Fade(Ink(1, 1, 1, 1), 0.5f * col.a));
}

}  // namespace

float BlockArt::Luminance(engine::Color c) {
    auto linear = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((std::max(v, 0.0f) + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

engine::Color BlockArt::ContrastInk(engine::Color face) {
    // Black or white, whichever stands out more from the face (WCAG contrast ratio).
    const float l = Luminance(face);
    return (l + 0.05f) / 0.05f >= 1.05f / (l + 0.05f) ? Color{0, 0, 0, 1} : Color{1, 1, 1, 1};
}

int BlockArt::CellsOf(const engine::ArtFrame& f) {
    if (!(f.h > 0)) return 1;
    return std::clamp(static_cast<int>(std::lround(f.w / f.h)), 1, 64);
}

void BlockArt::Register(engine::ShapeRegistry& shapes) {
    ShapeArt tile =
        Pen::Kept([](Pen& pen, const ShapeArt::Call& c) { Tile(pen, c.frame, c.color, c.sprite.symbol); });
    tile.overhang = 0.1f;
    tile.backing = [](Color) { return Color{0, 0, 0, 0}; };
    shapes.Add("tile", tile);

    ShapeArt contrast = Pen::Kept(
        [](Pen& pen, const ShapeArt::Call& c) { ContrastTile(pen, c.frame, c.color, c.sprite.symbol); });
    contrast.overhang = 0.05f;
    contrast.backing = [](Color) { return Color{0, 0, 0, 0}; };
    shapes.Add("tile-contrast", contrast);

    ShapeArt outline = Pen::Kept([](Pen& pen, const ShapeArt::Call& c) { Outline(pen, c.frame, c.color); });
    outline.overhang = 0.16f;
    // The selection breathes.
    outline.pulse = [](double time) { return 0.85f + 0.15f * static_cast<float>(std::sin(time * 6.0)); };
    shapes.Add("outline", outline);

    ShapeArt flash = Pen::Kept([](Pen& pen, const ShapeArt::Call& c) { Flash(pen, c.frame, c.color); });
    shapes.Add("flash", flash);
}

}  // namespace Velloren
