/*
 * Draws a character as two pictures, a body and a face, each built from filled and stroked
 * outlines in local coordinates whose y grows upwards. Register hands each painter to Pen::Kept,
 * which calls it with a Pen for the frame at hand; the face painter also gets the sprite's symbol,
 * which picks the expression. Each part is painted over the ones before it, so the order of the
 * calls decides what hides what. The painters keep no state between calls and read nothing that
 * changes with time, as suits art marked as holding still.
 */
#include "game/art/CharacterArt.h"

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

// Works from back to front: the limbs and the tuft come before the body ellipse, which hides their
// inner parts and leaves the ends sticking out. The side limbs reach 0.42w + 0.08w = 0.5w from the
// middle, just the frame's edge, while the body stops at 0.43w.
void Character(Pen& pen, const ArtFrame& f, Color col) {
    const float w = f.w, h = f.h, cx = w * 0.5f;
    if (std::min(w, h) < pen.pixel()) return;
    pen.Fill(pen.Ellipse({cx, 0.06f * h}, 0.36f * w, 0.06f * h), Ink(0, 0, 0, 0.22f * col.a));
    Color limb = Shade(col, 0.7f);
    pen.Fill(pen.Ellipse({cx - 0.2f * w, 0.1f * h}, 0.13f * w, 0.075f * h), limb);
    pen.Fill(pen.Ellipse({cx + 0.2f * w, 0.1f * h}, 0.13f * w, 0.075f * h), limb);
    pen.Fill(pen.Ellipse({cx - 0.42f * w, 0.42f * h}, 0.08f * w, 0.11f * h), limb);
    pen.Fill(pen.Ellipse({cx + 0.42f * w, 0.42f * h}, 0.08f * w, 0.11f * h), limb);
    // A leaf-like tuft on top.
    pen.Fill(Pen::Star({cx + 0.04f * w, 0.88f * h}, 3, 0.09f * std::min(w, h), 0, 0.35f), Shade(col, 0.8f));
    // The gradient covers exactly the body's own height, from 0.08h to 0.86h, with the lifted
    // colour at the upper end.
    const float cy = 0.47f * h, ry = 0.39f * h;
    pen.FillV(pen.Ellipse({cx, cy}, 0.43f * w, ry), Lift(col, 0.24f), Shade(col, 0.78f), cy - ry, cy + ry);
    pen.Fill(pen.Ellipse({cx, 0.34f * h}, 0.25f * w, 0.17f * h), Fade(Lift(col, 0.4f), 0.55f));
    pen.Fill(pen.Ellipse({cx - 0.17f * w, 0.68f * h}, 0.1f * w, 0.06f * h), Ink(1, 1, 1, 0.38f * col.a));
}

// A `look` of length 1 moves the pupil by 0.35r, so its edge is at most 0.35r + 0.62r = 0.97r from
// the centre and stays on the white. The highlight goes on last and moves with the pupil.
void Eye(Pen& pen, Vec2 c, float r, Vec2 look, Color ink, Color white) {
    pen.Fill(pen.Ellipse(c, r, r * 1.1f), white);
    Vec2 pupil = c + look * (r * 0.35f);
    pen.Fill(pen.Ellipse(pupil, r * 0.58f, r * 0.62f), ink);
    pen.Fill(pen.Ellipse(pupil + Vec2{-0.22f * r, 0.25f * r}, r * 0.2f, r * 0.2f), white);
}

// Eyes and mouth in the top of the frame: breath faces 0 (distressed) .. 3 (happy), 10 falling,
// 11 dead; anything else shows the calm face.
void Face(Pen& pen, const ArtFrame& f, Color col, int symbol) {
    // Places follow w and h, but sizes follow the shorter side s, so the features keep their
    // proportions in an oblong frame.
    const float w = f.w, h = f.h, s = std::min(w, h);
    if (s < pen.pixel()) return;
    // The ink is multiplied by the sprite's colour and so takes its tint; the white and the red
    // take only its alpha.
    const Color ink = Mul(Ink(0.14f, 0.1f, 0.2f, 1), col);
    const Color white = Ink(1, 1, 1, col.a);
    const Color mouthRed = Ink(0.55f, 0.14f, 0.22f, col.a);
    const Vec2 left{0.36f * w, 0.58f * h}, right{0.64f * w, 0.58f * h};
    const float er = 0.085f * s, line = 0.035f * s;
    const Vec2 mouth{0.5f * w, 0.4f * h};
    std::vector<Vec2> path;
    // Pen::Arc appends, so the shared path is emptied first, or the curve before would be joined
    // to this one. Angles between 0 and pi bulge upwards (smiling eyes, a frown), those between pi
    // and 2 pi sag into a smile.
    auto arc = [&](Vec2 c, float rx, float ry, float a0, float a1) {
        path.clear();
        pen.Arc(path, c, rx, ry, a0, a1);
        pen.Stroke(path, false, line, ink);
    };
    // Both values are heights above the eye's centre in parts of s. An inner end above the outer
    // one looks worried: 0.13 against 0.1 slants a little, 0.17 against 0.1 a lot, and equal
    // values lie level.
    auto brows = [&](float inner, float outer) {
        pen.Line({left.x - 0.07f * s, left.y + outer * s}, {left.x + 0.06f * s, left.y + inner * s},
                 line * 0.8f, ink);
        pen.Line({right.x + 0.07f * s, right.y + outer * s}, {right.x - 0.06f * s, right.y + inner * s},
                 line * 0.8f, ink);
    };
    switch (symbol) {
        case 3: {  // happy: smiling eyes, open smile, rosy cheeks
            arc(left + Vec2{0, -0.03f * s}, 0.07f * s, 0.06f * s, 0.15f * kPi, 0.85f * kPi);
            arc(right + Vec2{0, -0.03f * s}, 0.07f * s, 0.06f * s, 0.15f * kPi, 0.85f * kPi);
            // The arc from pi to 2 pi runs below its centre, and filling it closes the top with a
            // straight lip. The tongue is painted after it and ends 0.075s below the mouth point,
            // just inside the smile's lowest point at 0.08s.
            std::vector<Vec2> smile{{mouth.x - 0.11f * s, mouth.y + 0.02f * s}};
            pen.Arc(smile, {mouth.x, mouth.y + 0.02f * s}, 0.11f * s, 0.1f * s, kPi, 2 * kPi);
            pen.Fill(smile, mouthRed);
            pen.Fill(pen.Ellipse({mouth.x, mouth.y - 0.045f * s}, 0.05f * s, 0.03f * s),
                     Ink(0.95f, 0.45f, 0.5f, col.a));
            pen.Fill(pen.Ellipse({0.25f * w, 0.46f * h}, 0.06f * s, 0.035f * s),
                     Ink(1, 0.45f, 0.5f, 0.45f * col.a));
            pen.Fill(pen.Ellipse({0.75f * w, 0.46f * h}, 0.06f * s, 0.035f * s),
                     Ink(1, 0.45f, 0.5f, 0.45f * col.a));
            break;
        }
        case 1:  // uneasy: worried brows, a flat mouth
            Eye(pen, left, er, {0, -0.2f}, ink, white);
            Eye(pen, right, er, {0, -0.2f}, ink, white);
            brows(0.13f, 0.1f);
            pen.Line({mouth.x - 0.06f * s, mouth.y}, {mouth.x + 0.06f * s, mouth.y + 0.01f * s}, line, ink);
            break;
        case 0: {  // distressed: steep brows, a frown and a drop of sweat
            Eye(pen, left, er * 1.1f, {0, 0.3f}, ink, white);
            Eye(pen, right, er * 1.1f, {0, 0.3f}, ink, white);
            brows(0.17f, 0.1f);
            arc({mouth.x, mouth.y - 0.07f * s}, 0.075f * s, 0.06f * s, 0.15f * kPi, 0.85f * kPi);
            std::vector<Vec2> drop{{0.84f * w, 0.82f * h}};
            pen.Arc(drop, {0.84f * w, 0.7f * h}, 0.045f * s, 0.05f * s, 0.2f * kPi, 0.8f * kPi + kPi);
            pen.Fill(drop, Ink(0.6f, 0.85f, 1, 0.9f * col.a));
            break;
        }
        case 10:  // falling: wide eyes, an open round mouth
            Eye(pen, left, er * 1.2f, {0, 0}, ink, white);
            Eye(pen, right, er * 1.2f, {0, 0}, ink, white);
            brows(0.19f, 0.19f);
            pen.Fill(pen.Ellipse({mouth.x, mouth.y - 0.02f * s}, 0.05f * s, 0.065f * s), mouthRed);
            break;
        case 11: {  // dead: crossed-out eyes, a wavy mouth
            for (Vec2 e : {left, right}) {
                float d = 0.055f * s;
                pen.Line(e + Vec2{-d, -d}, e + Vec2{d, d}, line, ink);
                pen.Line(e + Vec2{-d, d}, e + Vec2{d, -d}, line, ink);
            }
            path.clear();
            // The angle ends at 12 * pi / 3 = 4 pi, so the mouth makes two full waves over its
            // 0.16s width, with six steps to a wave.
            for (int i = 0; i <= 12; ++i) {
                float x = mouth.x - 0.08f * s + 0.16f * s * static_cast<float>(i) / 12.0f;
                path.push_back({x, mouth.y + 0.015f * s * std::sin(static_cast<float>(i) * kPi / 3)});
            }
            pen.Stroke(path, false, line, ink);
            break;
        }
        // Symbol 2 has no case of its own and lands here as well.
        default:  // content: open eyes, a small smile
            Eye(pen, left, er, {0.1f, -0.1f}, ink, white);
            Eye(pen, right, er, {0.1f, -0.1f}, ink, white);
            arc({mouth.x, mouth.y + 0.04f * s}, 0.075f * s, 0.065f * s, 1.15f * kPi, 1.85f * kPi);
            break;
    }
}

}  // namespace

void CharacterArt::Register(engine::ShapeRegistry& shapes) {
    ShapeArt body = Pen::Kept([](Pen& pen, const ShapeArt::Call& c) { Character(pen, c.frame, c.color); });
    body.backing = [](Color) { return Color{0, 0, 0, 0}; };
    shapes.Add("character", body);

    ShapeArt face =
        Pen::Kept([](Pen& pen, const ShapeArt::Call& c) { Face(pen, c.frame, c.color, c.sprite.symbol); });
    // The ink of the eyes and mouth.
    face.backing = [](Color) { return Color{0.14f, 0.1f, 0.2f, 0}; };
    shapes.Add("face", face);
}

}  // namespace Velloren
