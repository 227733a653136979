#pragma once

#include <cstddef>

#include "engine/Math.h"
#include "engine/Rect.h"

namespace engine {

// What a shape's painter draws into: filled and stroked outlines and raw triangles, given in
// the game's virtual screen space (pixels, origin bottom-left, y up). A backend turns them
// into its own output pixels; the painter sees only how large those are and where a point
// lands among them, so it can keep curves smooth and edges on pixel seams.
class Drawing {
public:
    virtual ~Drawing() = default;

    // A polygon that is star-shaped about the mean of its points (convex shapes, stars,
    // crosses), or about its first point with `fromFirst` (a pie slice from its centre), with
    // one colour per point, blended across the inside. Edges are soft, one output pixel wide.
    virtual void FillPolygon(const Vec2* points, const Color* colors, size_t count,
                             bool fromFirst = false) = 0;
    virtual void FillPolygon(const Vec2* points, size_t count, Color color, bool fromFirst = false) = 0;
    // The same without the soft edge, for small and fast things (sparks).
    virtual void FillPolygonSharp(const Vec2* points, size_t count, Color color) = 0;
    // An axis-aligned virtual-space rect blending from `bottom` to `top`.
    virtual void VerticalGradient(const Rect& virtualRect, Color top, Color bottom) = 0;
    // A band `width` virtual pixels wide along the path.
    virtual void StrokePath(const Vec2* points, size_t count, bool closed, float width, Color color) = 0;
    // Triangles as given (no soft edge), for strips the caller builds.
    virtual void Triangles(const Vec2* points, const Color* colors, size_t count, const int* indices,
                           size_t indexCount) = 0;

    // Output pixels per virtual pixel.
    virtual float outputScale() const = 0;
    // Where a virtual point lands in output pixels (origin top-left, y down).
    virtual Vec2 ToOutput(Vec2 virtualPoint) const = 0;
    // Virtual pixels per output pixel.
    float pixel() const {
        const float scale = outputScale();
        return scale > 0 ? 1.0f / scale : 1.0f;
    }
};

}  // namespace engine
