#pragma once

namespace engine {

class TextInput;
struct WidgetCall;

// The look of a text field over the object's rect: a light box in a border, accented while
// typing goes to it, holding its text on one line, or its placeholder in grey italics, and a
// caret that blinks while it has the focus.
class TextInputPainter {
public:
    static void Paint(const WidgetCall& call, const TextInput& field);
};

}  // namespace engine
