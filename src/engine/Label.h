#pragma once

#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A line or block of text in its object's UIRect. With richText, the tags <b>, <i>,
// <color=#rrggbb> (or #rrggbbaa), <size=N> and their closing tags stay in the text for the
// renderer to apply.
class Label final : public Component {
public:
    enum class Align { Left, Center, Right };

    std::string text;
    float fontSize = 48;  // reference units
    Color color;
    Align align = Align::Center;
    bool richText = true;

    void SetText(std::string value) { text = std::move(value); }
    // The text as shown: recognised rich text tags removed, anything else kept as written.
    static std::string PlainText(std::string_view text);
};

}  // namespace engine
