#pragma once

namespace engine {

struct WidgetCall;

// The ring around the control that has the key focus: gold, as the board's own key focus,
// on a dark rim so it shows on light panels and dark skies alike, a little outside the
// control so its face stays readable.
class FocusRingPainter {
public:
    static void Paint(const WidgetCall& call);
};

}  // namespace engine
