#pragma once

#include <string>
#include <string_view>

#include "engine/Component.h"

namespace engine {

// A one-line text field. The player types into the focused field through the UI service.
class TextInput final : public Component {
public:
    std::string text;
    // Shown, greyed, while the text is empty.
    std::string placeholder;

    void SetText(std::string value) { text = std::move(value); }
    // Appends typed text; control characters (line breaks, tabs, ...) are dropped.
    void Type(std::string_view typed);
    // Removes the last character (a whole UTF-8 sequence).
    void Backspace();
};

}  // namespace engine
