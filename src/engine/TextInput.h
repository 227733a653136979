#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Control.h"

namespace engine {

// A one-line text field. The player types into the focused field through the UI service.
class TextInput final : public Control {
public:
    std::string text;
    // Shown, greyed, while the text is empty.
    std::string placeholder;
    // Called with the text when editing ends: the field loses focus, or Return is pressed.
    std::vector<std::function<void(const std::string&)>> onEndEdit;

    void SetText(std::string value) { text = std::move(value); }
    // Appends typed text; control characters (line breaks, tabs, ...) are dropped.
    void Type(std::string_view typed);
    // Removes the last character (a whole UTF-8 sequence).
    void Backspace();
    // Runs the end-of-edit listeners in order.
    void EndEdit();

    // By name, as by a press: typing goes here.
    ByName ClickByName() override;
    bool Focusable() const override { return true; }
};

}  // namespace engine
