#pragma once

#include "engine/Math.h"
#include "engine/Rect.h"

namespace engine {

class Button;
struct WidgetCall;

// The look of a button: a raised face that sinks while a release would click it, lit while the
// pointer is on it and greyed while it cannot be pressed.
class ButtonPainter {
public:
    // A button without an image of its own: its face in the accent colour over the object's
    // rect.
    static void Paint(const WidgetCall& call, const Button& button);
    // The face over `r` in `base`, for a button whose colour another look gives.
    static void PaintFace(const WidgetCall& call, const Rect& r, Color base, const Button& button);
};

}  // namespace engine
