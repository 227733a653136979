#pragma once

#include "engine/Math.h"

namespace engine {

// Screen-space interface that sees the pointer before world objects do. Input calls it with
// screen points in pixels (origin bottom-left, y up).
class ScreenPointerHandler {
public:
    virtual ~ScreenPointerHandler() = default;
    // True when a control lies under the point and takes the press; world objects then get
    // nothing from this press.
    virtual bool OnScreenPointerDown(Vec2 screen) = 0;
    virtual void OnScreenPointerMove(Vec2 screen, bool held) = 0;
    // Only for presses the handler took.
    virtual void OnScreenPointerUp(Vec2 screen) = 0;
};

}  // namespace engine
