#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Key {
    A,
    D,
    S,
    W,
    R,
    H,
    Space,
    Escape,
    Return,
    F11,
    Left,
    Right,
    Up,
    Down,
    Backspace,
    Z,
    Y,
    Delete,
    Tab,
    // A gamepad's Start: the game's menu.
    Menu
};

// The modifier keys held when a key goes down, as bits.
enum KeyModifier : unsigned { kNoModifier = 0, kCtrl = 1, kShift = 2 };

struct KeyPress {
    Key key = Key::A;
    unsigned modifiers = kNoModifier;
};

// "A", "SPACE", "ESCAPE", ... in any case; none for a name that is no key.
std::optional<Key> KeyFromName(std::string_view name);
// A key name after any of "CTRL+" and "SHIFT+" ("CTRL+SHIFT+Z"), in any case; none for a
// name that is no key or a modifier named twice.
std::optional<KeyPress> KeyPressFromName(std::string_view name);

}  // namespace engine
