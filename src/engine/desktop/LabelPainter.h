#pragma once

#include "engine/Rect.h"
#include "engine/desktop/TextRenderer.h"

namespace engine {

class GameObject;
class Label;
struct WidgetCall;

// The look of a label: its text laid out in the object's rect, turned with the object, at the
// size the object's scale shows it, with a soft shadow once it is large enough to want one.
class LabelPainter {
public:
    static void Paint(const WidgetCall& call, const Label& label);
    // The style the label is drawn in, on an object shown at `viewScale` output pixels a
    // virtual one (the interface's text scale included).
    static TextRenderer::Style StyleOf(const Label& label, float viewScale);
    // Where the label's text lands, in output pixels, for a label whose rect is `outputRect`.
    static Rect DrawnRect(TextRenderer& text, const Label& label, const Rect& outputRect, float viewScale);
};

}  // namespace engine
