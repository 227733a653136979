/*
 * Paints a body of water and a single bubble, both from the call's values alone, with no state
 * between frames. The water is layered back to front: a pale rear wave, the front wave, two
 * gradients for the body, the surface line, then glints and bubbles. One wave function serves all
 * of these, so the line, the glints and the bubbles follow the front surface as long as they pass
 * it the same phase and amplitude. Lengths are multiples of the frame's unit, and y grows upwards
 * from the bottom of the frame.
 */
#include "art/WaterArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "art/Pen.h"
#include "engine/desktop/ColorMath.h"
#include "engine/desktop/ShapeRegistry.h"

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

// Keeps the whole sum in double until the fraction is taken, so a long running time does not
// coarsen the result.
float Frac(double v) { return static_cast<float>(v - std::floor(v)); }

void Water(Pen& pen, const ArtFrame& f, Color col, double time) {
    // A frame without a unit is measured by its height, which also keeps the divisions by u in the
    // wave from meeting a zero unit.
    const float u = f.unit > 0 ? f.unit : f.h;
    const float w = f.w, h = f.h;
    // Wrapped before it is narrowed: below 10000 a float still tells times about a millisecond
    // apart.
    const float t = static_cast<float>(std::fmod(time, 10000.0));
    // Two sines running in opposite directions, 2.7 and 1.45 units long, so the surface changes
    // shape instead of sliding along. The weights add up to 1, so the result stays within plus or
    // minus `amp`.
    auto wave = [&](float x, float phase, float amp) {
        return amp * (0.62f * std::sin(x / u * kTwoPi / 2.7f + t * 1.3f + phase) +
                      0.38f * std::sin(x / u * kTwoPi / 1.45f - t * 2.05f + 1.7f * phase));
    };
    const float amp = 0.085f * u;
    // About one column for nine pixels. The lower bound keeps a narrow pool wavy, the upper one
    // limits the vertices of a wide one.
    const int columns = std::clamp(static_cast<int>(w / (9 * pen.pixel())), 24, 140);
    std::vector<Vec2> points;
    std::vector<Color> colors;
    std::vector<int> indices;
    // A strip over the columns: rows of vertices from the wavy top down to fixed depths.
    auto strip = [&](auto topOf, const std::vector<std::pair<float, Color>>& rows, Color topColor) {
        points.clear();
        colors.clear();
        indices.clear();
        const int rowCount = static_cast<int>(rows.size()) + 2;  // soft edge, top, depths
        for (int i = 0; i <= columns; ++i) {
            float x = w * static_cast<float>(i) / static_cast<float>(columns);
            float top = topOf(x);
            points.push_back({x, top + pen.pixel()});
            colors.push_back(Fade(topColor, 0));
            points.push_back({x, top});
            colors.push_back(topColor);
            for (auto& [depth, color] : rows) {
                // A depth never rises above the top, so a low trough cannot turn the triangles
                // over.
                points.push_back({x, std::min(top, depth)});
                colors.push_back(color);
            }
        }
        for (int i = 0; i < columns; ++i)
            for (int r = 0; r + 1 < rowCount; ++r) {
                // Vertices are stored column by column, so the same row one column on is rowCount
                // further. With rowCount 3, column 1 and row 0, a is 3 and b is 6, giving
                // triangles 3, 6, 7 and 3, 7, 4.
                int a = i * rowCount + r, b = (i + 1) * rowCount + r;
                indices.insert(indices.end(), {a, b, b + 1, a, b + 1, a + 1});
            }
        pen.Mesh(points, colors, indices);
    };
    // A paler wave behind, out of step with the front one, gives the surface depth.
    Color back = Fade(Lift(col, 0.45f), 0.5f);
    strip([&](float x) { return h + 0.07f * u + wave(x, 2.3f, amp * 1.15f); },
          {{h - 0.35f * u, Fade(back, 0)}}, back);
    // The front wave down to a line below its troughs; under that, the body is a stretched
    // gradient, not triangles, since it can fill half the screen.
    Color top = Lift(col, 0.2f);
    Color deep = Shade(col, 0.55f);
    deep.a = std::min(1.0f, col.a * 1.2f);
    // The front wave dips at most 0.085 units below h, so `band` at 0.6 units below is clear of
    // its troughs. Neighbouring pieces share the colour where they meet, `col` at `band` and the
    // 0.7 blend at `mid`, so no seam shows.
    const float band = h - 0.6f * u, mid = h - 4.0f * u;
    strip([&](float x) { return h + wave(x, 0, amp); }, {{band, col}}, top);
    pen.Gradient(0, mid, w, band, col, Color::Lerp(col, deep, 0.7f));
    pen.Gradient(0, 0, w, mid, Color::Lerp(col, deep, 0.7f), deep);
    // The lighter line along the surface.
    std::vector<Vec2> line;
    for (int i = 0; i <= columns; ++i) {
        float x = w * static_cast<float>(i) / static_cast<float>(columns);
        // Lowered by 0.025 units: half the stroke's width is 0.0375, so it still covers the wave's
        // edge by 0.0125.
        line.push_back({x, h + wave(x, 0, amp) - 0.025f * u});
    }
    // The factor is 0.85 for any alpha from 0.01 up and shrinks below that: 0.005 gives 0.425. The
    // max keeps a zero alpha from dividing by zero.
    pen.Stroke(line, false, 0.075f * u, Fade(Lift(col, 0.75f), 0.85f / std::max(col.a, 0.01f) * col.a));
    // Glints that drift under the surface and bubbles that rise to it.
    for (int i = 0; i < 7; ++i) {
        uint32_t seed = static_cast<uint32_t>(i * 37 + 11);
        // Taken from the unwrapped time; Frac brings a glint that leaves on the right back in on
        // the left.
        float x = Frac(Hash01(seed) + time * 0.02 * (0.5 + Hash01(seed + 1))) * w;
        float y = h + wave(x, 0, amp) - (0.28f + 0.5f * Hash01(seed + 2)) * u;
        float len = (0.22f + 0.25f * Hash01(seed + 3)) * u;
        float shimmer = 0.5f + 0.5f * std::sin(t * 1.7f + static_cast<float>(i) * 2.1f);
        pen.Line({x - len * 0.5f, y}, {x + len * 0.5f, y}, 0.045f * u,
                 Fade(Ink(1, 1, 1, 1), 0.22f * shimmer * col.a));
    }
    for (int i = 0; i < 9; ++i) {
        uint32_t seed = static_cast<uint32_t>(i * 53 + 5);
        float rise = Frac(time * (0.08 + 0.07 * Hash01(seed + 1)) + Hash01(seed + 2));
        float x = Hash01(seed) * w + 0.12f * u * std::sin(t * 1.4f + static_cast<float>(i));
        float surface = h + wave(x, 0, amp);
        float y = surface - 3.6f * u * (1 - rise);
        float r = (0.045f + 0.05f * Hash01(seed + 3)) * u;
        // Fades in over the first fifth of the climb and out over the last quarter, with 0.6 as
        // its peak.
        float alpha = std::min(1.0f, (1 - rise) * 4) * std::min(1.0f, rise * 5) * 0.6f;
        // Gone before its rim breaks the surface: with r at 0.07 units, that is once `rise` passes
        // about 0.98.
        if (y + r > surface) continue;
        pen.Stroke(pen.Ellipse({x, y}, r, r), true, 0.25f * r, Fade(Lift(col, 0.8f), alpha));
    }
}

void Bubble(Pen& pen, const ArtFrame& f, Color col) {
    float r = std::min(f.w, f.h) * 0.5f;
    Vec2 c{f.w * 0.5f, f.h * 0.5f};
    pen.Fill(pen.Ellipse(c, r, r), Fade(Lift(col, 0.5f), 0.16f));
    // The stroke's outer edge lies at 0.93 + 0.065 = 0.995 of r, just inside the frame.
    pen.Stroke(pen.Ellipse(c, r * 0.93f, r * 0.93f), true, 0.13f * r, Fade(Lift(col, 0.65f), 0.8f));
    pen.Fill(pen.Ellipse(c + Vec2{-0.35f * r, 0.35f * r}, 0.18f * r, 0.13f * r), Ink(1, 1, 1, 0.75f * col.a));
}

}  // namespace

void WaterArt::Register(engine::ShapeRegistry& shapes) {
    ShapeArt water;
    water.paint = [](const ShapeArt::Call& c) {
        Pen pen(c.list, c.frame);
        Water(pen, c.frame, c.color, c.time);
    };
    water.changes = ShapeArt::Changes::WithTime;
    shapes.Add("water", water);

    ShapeArt bubble;
    bubble.paint = [](const ShapeArt::Call& c) {
        Pen pen(c.list, c.frame);
        Bubble(pen, c.frame, c.color);
    };
    // The painter reads neither time nor age, so the picture stays the same; a change that
    // animates it must drop this.
    bubble.holdsStill = true;
    bubble.backing = [](Color color) { return Fade(Lift(color, 0.65f), 0); };
    shapes.Add("bubble", bubble);
}

}  // namespace Velloren
