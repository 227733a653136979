/*
 * Builds outlines as point lists and hands them to Drawing as plain arrays, with one colour for
 * the polygon or one per point. The y axis points up here, so a button's shadow and rim lie at
 * smaller y than its face. Nothing is kept between calls; what covers what is decided by the order
 * of the fills alone.
 */
#include "engine/desktop/WidgetShapes.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/ColorMath.h"
#include "engine/Drawing.h"

namespace engine {

std::vector<Vec2> WidgetShapes::RoundRect(const Rect& r, float radius, float pixel) {
    // At half the shorter side the arcs of neighbouring corners meet; a larger radius would make
    // them cross.
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    std::vector<Vec2> out;
    // Radius 10 at pixel 1 gives 5 steps a corner; the bounds keep tiny corners round and large
    // ones cheap.
    int steps = std::clamp(static_cast<int>(radius / pixel * 0.5f), 2, 16);
    const Vec2 centres[4] = {{r.x + r.w - radius, r.y + radius},
                             {r.x + r.w - radius, r.y + r.h - radius},
                             {r.x + radius, r.y + r.h - radius},
                             {r.x + radius, r.y + radius}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= steps; ++i) {
            // Corner k sweeps from (k - 1) to k quarter turns: the lower right from -90 to 0
            // degrees, then on counter-clockwise. This order must match `centres`. Both ends are
            // included, so the straight sides are simply the gaps between arcs.
            float a =
                (static_cast<float>(k) - 1 + static_cast<float>(i) / static_cast<float>(steps)) * (kPi / 2);
            out.push_back({centres[k].x + radius * std::cos(a), centres[k].y + radius * std::sin(a)});
        }
    return out;
}

std::vector<Vec2> WidgetShapes::Circle(Vec2 c, float radius, float pixel) {
    std::vector<Vec2> out;
    int steps = std::clamp(static_cast<int>(radius / pixel * 0.8f), 12, 96);
    // Stops one step short of the full turn, as that point would repeat the first.
    for (int i = 0; i < steps; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(steps);
        out.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
    return out;
}

std::vector<Vec2> WidgetShapes::Pie(const Rect& r, float amount) {
    constexpr float kQuarter = kPi / 2, kTurn = 2 * kPi;
    const Vec2 c = r.center();
    // Clockwise means falling angles: a quarter (0.25) runs from 90 degrees down to 0 in 16 steps.
    const float end = kQuarter - kTurn * amount;
    std::vector<float> angles;
    const int steps = std::max(2, static_cast<int>(std::ceil(64 * amount)));
    for (int i = 0; i <= steps; ++i)
        angles.push_back(kQuarter - kTurn * amount * static_cast<float>(i) / static_cast<float>(steps));
    for (int k = 0; k < 8; ++k) {
        // The corners' angles, over two turns so that the whole sweep is covered.
        float corner =
            std::atan2(r.h * ((k % 4 < 2) ? 0.5f : -0.5f), r.w * ((k % 4 == 0 || k % 4 == 3) ? 0.5f : -0.5f));
        corner -= (k < 4 ? 0 : kTurn);
        // A square's upper left corner comes out at 135 degrees, outside the sweep, and again at
        // -225, which is inside once `amount` passes 0.875.
        if (corner < kQuarter && corner > end) angles.push_back(corner);
    }
    // The corners were appended after the steps; falling order puts them back in their place along
    // the edge.
    std::sort(angles.begin(), angles.end(), std::greater<>());
    std::vector<Vec2> out{c};
    for (float a : angles) {
        Vec2 d{std::cos(a), std::sin(a)};
        // How far the ray goes before it meets a vertical side, and below a horizontal one; the
        // nearer is the edge. A ray nearly parallel to a side gets a huge distance, so the other
        // side decides.
        float tx = std::abs(d.x) > 1e-6f ? r.w * 0.5f / std::abs(d.x) : 1e9f;
        float ty = std::abs(d.y) > 1e-6f ? r.h * 0.5f / std::abs(d.y) : 1e9f;
        out.push_back(c + d * std::min(tx, ty));
    }
    return out;
}

void WidgetShapes::FillVertical(Drawing& drawing, const std::vector<Vec2>& points, Color top, Color bottom,
                                float y0, float y1) {
    std::vector<Color> colors(points.size());
    // With y0 equal to y1 there is no span to divide by, and every point takes `top`.
    for (size_t i = 0; i < points.size(); ++i)
        colors[i] = Color::Lerp(bottom, top, y1 != y0 ? (points[i].y - y0) / (y1 - y0) : 1);
    drawing.FillPolygon(points.data(), colors.data(), points.size());
}

void WidgetShapes::PaintButtonFace(Drawing& drawing, const Rect& r, Color base, bool pressed) {
    const float px = drawing.pixel();
    const float radius = std::min(r.h * 0.5f, 36.0f);
    // A button 100 high stands 7 above its rim; pressed, it sinks 4.9 and leaves 2.1 showing. Low
    // buttons still get one output pixel.
    const float depth = std::max(r.h * 0.07f, px);
    const float sink = pressed ? depth * 0.7f : 0;
    auto shadow = RoundRect({r.x, r.y - depth - 2 * px, r.w, r.h}, radius, px);
    drawing.FillPolygon(shadow.data(), shadow.size(), {0, 0, 0, 0.25f * base.a});
    auto rim = RoundRect({r.x, r.y - depth, r.w, r.h}, radius, px);
    drawing.FillPolygon(rim.data(), rim.size(), Shade(base, 0.62f));
    Rect body{r.x, r.y - sink, r.w, r.h};
    auto face = RoundRect(body, radius, px);
    FillVertical(drawing, face, Lift(base, pressed ? 0.02f : 0.18f), Shade(base, pressed ? 0.82f : 0.94f),
                 body.y, body.y + body.h);
    // Placed from `body`, not `r`, so the gloss sinks with the face; its alpha follows the base
    // colour's, as the shadow's does.
    auto gloss =
        RoundRect({body.x + radius * 0.4f, body.y + body.h * 0.55f, body.w - radius * 0.8f, body.h * 0.35f},
                  radius * 0.6f, px);
    drawing.FillPolygon(gloss.data(), gloss.size(), {1, 1, 1, (pressed ? 0.06f : 0.14f) * base.a});
}

}  // namespace engine
