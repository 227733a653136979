#pragma once

namespace engine {

class Label;
struct WidgetCall;

// The look of a label: its text laid out in the object's rect, turned with the object, at the
// size the object's scale shows it, with a soft shadow once it is large enough to want one.
class LabelPainter {
public:
    static void Paint(const WidgetCall& call, const Label& label);
};

}  // namespace engine
