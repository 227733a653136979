#pragma once

#include "engine/Math.h"
#include "engine/Rect.h"

namespace engine {

// Where the game's virtual screen (pixels, origin bottom-left, y up) lands in an output of
// real pixels (origin top-left, y down): scaled uniformly to the largest size that fits and
// centred, with bars on the two sides that are left over.
struct ViewFit {
    float scale = 1;  // output pixels per virtual pixel
    float offsetX = 0, offsetY = 0;
    float virtualWidth = 0, virtualHeight = 0;
    int outputWidth = 0, outputHeight = 0;

    // The fit of a virtual screen into an output; a degenerate size gives scale 0.
    static ViewFit Fit(float virtualWidth, float virtualHeight, int outputWidth, int outputHeight);
    // The fit into the part of an output that a window really shows: SDL may report a size
    // (`reportedWidth` x `reportedHeight`, the output being that size in pixels) that the
    // window system never gave, while the window shows `shownWidth` x `shownHeight` of it
    // from its top-left corner. A shown size of 0, or one that matches, changes nothing.
    static ViewFit FitShown(float virtualWidth, float virtualHeight, int outputWidth, int outputHeight,
                            int reportedWidth, int reportedHeight, int shownWidth, int shownHeight);

    Vec2 ToOutput(Vec2 virtualPoint) const {
        return {offsetX + virtualPoint.x * scale, offsetY + (virtualHeight - virtualPoint.y) * scale};
    }
    // Where a virtual rect lands in output pixels (x, y of its top-left corner).
    Rect ToOutputRect(const Rect& virtualRect) const {
        Vec2 a = ToOutput(Vec2{virtualRect.x, virtualRect.y + virtualRect.h});
        return {a.x, a.y, virtualRect.w * scale, virtualRect.h * scale};
    }
    // The virtual point under an output pixel position; unbounded outside the game area.
    Vec2 ToVirtual(Vec2 outputPoint) const;
    // The game area in output pixels (x, y of its top-left corner).
    Rect outputArea() const { return {offsetX, offsetY, virtualWidth * scale, virtualHeight * scale}; }
    bool ContainsVirtual(Vec2 p) const {
        return p.x >= 0 && p.y >= 0 && p.x <= virtualWidth && p.y <= virtualHeight;
    }
};

}  // namespace engine
