#pragma once

#include "engine/Math.h"

namespace engine {

// An axis-aligned rectangle: lower-left corner, width and height.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;

    // Left and bottom edges belong to the rect, right and top edges do not, so two rects
    // that share an edge never both contain a point on it.
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
