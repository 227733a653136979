#include "engine/TextInput.h"

#include "engine/UI.h"
#include "engine/World.h"

namespace engine {

void TextInput::Type(std::string_view typed) {
    for (char c : typed) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) continue;
        text += c;
    }
}

void TextInput::Backspace() {
    // Continuation bytes of UTF-8 are 10xxxxxx; drop them with their lead byte.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty()) text.pop_back();
}

void TextInput::EndEdit() {
    // A listener may load a scene or change the listeners while being called.
    auto listeners = onEndEdit;
    const std::string now = text;
    for (auto& listener : listeners)
        if (listener) listener(now);
}

Control::ByName TextInput::ClickByName() {
    world().Get<UI>().Focus(this);
    return ByName::Done;
}

}  // namespace engine
