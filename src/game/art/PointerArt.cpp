#include "game/art/PointerArt.h"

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
using engine::Lift;
using engine::Shade;
using engine::ShapeArt;
using engine::Vec2;

// A rounded rect in fractions of the frame; a corner radius of half the width makes a capsule.
struct Piece {
    float x0, y0, x1, y1;
    float radius;  // of the frame's width
};

// The ink every pointer is outlined in: the deep blue of the night behind the board.
Color Outline(Color col) { return Ink(0.07f, 0.09f, 0.2f, 0.9f * col.a); }

// The pieces are convex, so each is filled on its own: first every piece grown by the outline
// (and once more, lower, as a soft shadow), then every piece itself, so the outline runs
// round the whole figure and not between its pieces.
void Figure(Pen& pen, const ArtFrame& f, const std::vector<Piece>& pieces, Color top, Color bottom,
            Color ink) {
    const float line = 0.055f * f.w;
    auto grown = [&](const Piece& p, float by, float dy) {
        return pen.RoundRect(p.x0 * f.w - by, p.y0 * f.h - by + dy, p.x1 * f.w + by, p.y1 * f.h + by + dy,
                             p.radius * f.w + by);
    };
    for (const Piece& p : pieces) pen.Fill(grown(p, line, -0.035f * f.h), Fade(ink, 0.35f));
    for (const Piece& p : pieces) pen.Fill(grown(p, line, 0), ink);
    for (const Piece& p : pieces) pen.FillV(grown(p, 0, 0), top, bottom, 0, f.h);
}

void Hand(Pen& pen, const ArtFrame& f, Color col) {
    const Color skin = col, shadow = Shade(col, 0.82f), ink = Outline(col);
    const std::vector<Piece> hand = {
        {0.40f, 0.42f, 0.62f, 0.955f, 0.11f},  // the index finger, its tip at the top
        {0.20f, 0.10f, 0.86f, 0.56f, 0.17f},   // the fist
        {0.60f, 0.38f, 0.76f, 0.60f, 0.08f},   // the folded fingers' knuckles
        {0.73f, 0.34f, 0.89f, 0.55f, 0.08f},
        {0.09f, 0.24f, 0.33f, 0.44f, 0.10f},  // the thumb, along the fist
    };
    Figure(pen, f, hand, Lift(skin, 0.1f), shadow, ink);
    // A cuff in the game's gold, and the creases between the folded fingers.
    const Piece cuff{0.24f, 0.035f, 0.82f, 0.15f, 0.05f};
    pen.Fill(pen.RoundRect(cuff.x0 * f.w, cuff.y0 * f.h, cuff.x1 * f.w, cuff.y1 * f.h, cuff.radius * f.w),
             Ink(1, 0.82f, 0.3f, col.a));
    const float crease = 0.03f * f.w;
    pen.Line({0.74f * f.w, 0.42f * f.h}, {0.74f * f.w, 0.52f * f.h}, crease, Fade(ink, 0.6f));
    pen.Line({0.62f * f.w, 0.40f * f.h}, {0.62f * f.w, 0.50f * f.h}, crease, Fade(ink, 0.6f));
    pen.Line({0.30f * f.w, 0.34f * f.h}, {0.46f * f.w, 0.34f * f.h}, crease, Fade(ink, 0.45f));
    // The nail catches the light.
    pen.Fill(pen.RoundRect(0.45f * f.w, 0.84f * f.h, 0.57f * f.w, 0.93f * f.h, 0.05f * f.w),
             Fade(Lift(skin, 0.5f), 0.8f));
}

void Arrow(Pen& pen, const ArtFrame& f, Color col) {
    const Color ink = Outline(col);
    const float line = 0.07f * f.w;
    const std::vector<Vec2> head = {
        {0.06f * f.w, 0.5f * f.h}, {0.94f * f.w, 0.5f * f.h}, {0.5f * f.w, 0.03f * f.h}};
    const std::vector<Vec2> headOutline = {{0.06f * f.w - 1.6f * line, 0.5f * f.h + line},
                                           {0.94f * f.w + 1.6f * line, 0.5f * f.h + line},
                                           {0.5f * f.w, 0.03f * f.h - 1.4f * line}};
    const Piece shaft{0.33f, 0.44f, 0.67f, 0.97f, 0.1f};
    auto shaftRect = [&](float by) {
        return pen.RoundRect(shaft.x0 * f.w - by, shaft.y0 * f.h - by, shaft.x1 * f.w + by,
                             shaft.y1 * f.h + by, shaft.radius * f.w + by);
    };
    pen.Fill(shaftRect(line), ink);
    pen.Fill(headOutline, ink);
    pen.FillV(shaftRect(0), Lift(col, 0.25f), col, 0, f.h);
    pen.FillV(head, col, Shade(col, 0.85f), 0, f.h);
}

// A picture that holds still, painted by `draw`, reaching `overhang` beyond its rect.
ShapeArt Still(void (*draw)(Pen&, const ArtFrame&, Color), float overhang) {
    ShapeArt art;
    art.paint = [draw](const ShapeArt::Call& c) {
        Pen pen(c.drawing, c.frame);
        draw(pen, c.frame, c.color);
    };
    art.holdsStill = true;
    art.overhang = overhang;
    return art;
}

}  // namespace

void PointerArt::Register(engine::ShapeRegistry& shapes) {
    shapes.Add("hand", Still(Hand, 0.1f));
    shapes.Add("arrow", Still(Arrow, 0.15f));
}

}  // namespace Velloren
