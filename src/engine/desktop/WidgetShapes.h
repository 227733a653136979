#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/Rect.h"

namespace engine {

class Drawing;

// The outlines the interface's widget painters build their looks of, the vertical fill they
// shade them with and the button face several of them show; in the virtual screen, curves as
// fine as `pixel` (virtual pixels per output pixel) asks.
class WidgetShapes {
public:
    // The colour of what the player acts on: a plain button's face, a slider's fill, the
    // border of the field typing goes to.
    static constexpr Color kAccent{0.98f, 0.62f, 0.22f, 1};

    static std::vector<Vec2> RoundRect(const Rect& r, float radius, float pixel);
    static std::vector<Vec2> Circle(Vec2 c, float radius, float pixel);
    // The part of a rect swept clockwise from twelve o'clock through `amount` of a full turn:
    // its centre, then points along its edge, the corners among them.
    static std::vector<Vec2> Pie(const Rect& r, float amount);
    // The points' polygon blending from `bottom` at y0 to `top` at y1.
    static void FillVertical(Drawing& drawing, const std::vector<Vec2>& points, Color top, Color bottom,
                             float y0, float y1);
    // A button's face over `r`, standing on a darker rim; pressed, it sinks onto it.
    static void PaintButtonFace(Drawing& drawing, const Rect& r, Color base, bool pressed);
};

}  // namespace engine
