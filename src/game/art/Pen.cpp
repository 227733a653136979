/*
 * Turns shapes given in a frame's local coordinates into calls on the engine's drawing. The
 * outline builders return or append local points, and the drawing methods map these through the
 * frame into the shared buffer points_ and pass that on at once. Each mapping overwrites the
 * buffer, so nothing may map again between Map and the draw that uses it. Kept wraps a painter so
 * that each paint call gets a fresh Pen.
 */
#include "game/art/Pen.h"

#include <algorithm>
#include <cmath>

#include "engine/Drawing.h"

namespace Velloren {

using engine::Color;
using engine::kPi;
using engine::Vec2;

engine::ShapeArt Pen::Kept(Painter paint) {
    engine::ShapeArt art;
    art.paint = [paint](const engine::ShapeArt::Call& c) {
        Pen pen(c.drawing, c.frame);
        paint(pen, c);
    };
    art.holdsStill = true;
    return art;
}

// Picks enough segments that a chord strays at most a quarter of an output pixel from the curve. A
// full circle of radius 50 output pixels has a step of about 0.2 radians and gets 32 segments. For
// a huge radius the step can round to 0, hence the fallback of 8.
int Pen::Steps(float radius, float span) const {
    float r = std::max(radius * drawing_.outputScale(), 0.5f);
    float step = 2 * std::acos(std::max(1 - 0.25f / r, -1.0f));
    int n = step > 0 ? static_cast<int>(std::ceil(std::abs(span) / step)) : 8;
    return std::clamp(n, 3, 160);
}

// Appends n + 1 points, both ends included, and leaves what is already in `out`, so arcs can be
// chained into one outline.
void Pen::Arc(std::vector<Vec2>& out, Vec2 c, float rx, float ry, float a0, float a1) const {
    int n = Steps(std::max(rx, ry), a1 - a0);
    for (int i = 0; i <= n; ++i) {
        float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n);
        out.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
}

std::vector<Vec2> Pen::Ellipse(Vec2 c, float rx, float ry) const {
    std::vector<Vec2> out;
    Arc(out, c, rx, ry, 0, kTwoPi);
    // The point at 2 pi is the first one again, and a closed outline needs it once.
    out.pop_back();
    return out;
}

std::vector<Vec2> Pen::RoundRect(float x0, float y0, float x1, float y1, float r) const {
    // The corners are put in order first because std::clamp needs an upper bound that is not below
    // 0. A 10 by 4 rect asked for radius 3 gets 2, which makes its short ends half circles.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    r = std::clamp(r, 0.0f, std::min(x1 - x0, y1 - y0) * 0.5f);
    std::vector<Vec2> out;
    if (r * drawing_.outputScale() < 0.5f) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    Arc(out, {x1 - r, y0 + r}, r, r, -kPi / 2, 0);
    Arc(out, {x1 - r, y1 - r}, r, r, 0, kPi / 2);
    Arc(out, {x0 + r, y1 - r}, r, r, kPi / 2, kPi);
    Arc(out, {x0 + r, y0 + r}, r, r, kPi, 1.5f * kPi);
    return out;
}

// The first point is straight up when `turn` is 0. With `inner` above 0 tips and notches
// alternate, so 5 points give 10 corners; otherwise the result is a regular polygon, such as a
// triangle for 3.
std::vector<Vec2> Pen::Star(Vec2 c, int points, float outer, float inner, float turn) {
    std::vector<Vec2> out;
    int n = inner > 0 ? points * 2 : points;
    for (int i = 0; i < n; ++i) {
        float r = (inner > 0 && (i % 2)) ? inner : outer;
        float a = kPi / 2 + turn + kTwoPi * static_cast<float>(i) / static_cast<float>(n);
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return out;
}

void Pen::Fill(const std::vector<Vec2>& local, Color c) {
    // Written as a negation so that a NaN alpha is skipped too.
    if (!(c.a > 0.002f)) return;
    Map(local);
    drawing_.FillPolygon(points_.data(), points_.size(), c);
}

// Colours are set per corner by height, `bottom` at y0 and `top` at y1; a span of 0 gives `top`
// throughout.
void Pen::FillV(const std::vector<Vec2>& local, Color top, Color bottom, float y0, float y1) {
    if (!(top.a > 0.002f) && !(bottom.a > 0.002f)) return;
    Map(local);
    colors_.resize(local.size());
    float span = y1 - y0;
    for (size_t i = 0; i < local.size(); ++i)
        colors_[i] = Color::Lerp(bottom, top, span != 0 ? (local[i].y - y0) / span : 1);
    drawing_.FillPolygon(points_.data(), colors_.data(), points_.size());
}

void Pen::Stroke(const std::vector<Vec2>& local, bool closed, float width, Color c) {
    if (!(c.a > 0.002f)) return;
    Map(local);
    drawing_.StrokePath(points_.data(), points_.size(), closed, width, c);
}

void Pen::Line(Vec2 a, Vec2 b, float width, Color c, bool roundEnds) {
    Stroke({a, b}, false, width, c);
    if (roundEnds) {
        Fill(Ellipse(a, width * 0.5f, width * 0.5f), c);
        Fill(Ellipse(b, width * 0.5f, width * 0.5f), c);
    }
}

void Pen::FillSharp(const std::vector<Vec2>& local, Color c) {
    Map(local);
    drawing_.FillPolygonSharp(points_.data(), points_.size(), c);
}

void Pen::Gradient(float x0, float y0, float x1, float y1, Color top, Color bottom) {
    // The plain rectangle fits only a frame whose axes are neither turned nor mirrored; others
    // take the polygon path.
    if (std::abs(frame_.ex.x - 1) < 1e-4f && std::abs(frame_.ey.y - 1) < 1e-4f) {
        Vec2 o = frame_.At(x0, y0);
        drawing_.VerticalGradient({o.x, o.y, x1 - x0, y1 - y0}, top, bottom);
    } else {
        FillV({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, top, bottom, y0, y1);
    }
}

// `colors` must hold an entry for each point, as only the number of points is passed on.
void Pen::Mesh(const std::vector<Vec2>& local, const std::vector<Color>& colors,
               const std::vector<int>& indices) {
    Map(local);
    drawing_.Triangles(points_.data(), colors.data(), points_.size(), indices.data(), indices.size());
}

float Pen::pixel() const { return drawing_.pixel(); }

// At output x 10.3 the nearest edge is 0.3 pixels back, so x shrinks by 0.3 * pixel().
float Pen::SnapX(float x) const {
    const float out = drawing_.ToOutput(frame_.At(x, 0)).x;
    return x + (std::round(out) - out) * pixel();
}

float Pen::SnapY(float y) const {
    // Output y grows downwards.
    const float out = drawing_.ToOutput(frame_.At(0, y)).y;
    return y - (std::round(out) - out) * pixel();
}

void Pen::Map(const std::vector<Vec2>& local) {
    points_.resize(local.size());
    for (size_t i = 0; i < local.size(); ++i) points_[i] = frame_.At(local[i]);
}

}  // namespace Velloren
