/*
 * Turns key names into Key values by searching one table, ignoring case. KeyPressFromName strips
 * modifier prefixes from the front, gathers them as bits and passes the remainder to KeyFromName,
 * so both accept the same key names.
 */
#include "engine/Key.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {

namespace {

constexpr std::array<std::pair<std::string_view, Key>, 20> kKeyNames{{
    {"A", Key::A},
    {"D", Key::D},
    {"S", Key::S},
    {"W", Key::W},
    {"R", Key::R},
    {"H", Key::H},
    {"SPACE", Key::Space},
    {"ESCAPE", Key::Escape},
    {"RETURN", Key::Return},
    {"F11", Key::F11},
    {"LEFT", Key::Left},
    {"RIGHT", Key::Right},
    {"UP", Key::Up},
    {"DOWN", Key::Down},
    {"BACKSPACE", Key::Backspace},
    {"Z", Key::Z},
    {"Y", Key::Y},
    {"DELETE", Key::Delete},
    {"TAB", Key::Tab},
    {"MENU", Key::Menu},
}};

// Only `a` is converted, so `upper` must already be in capitals. The casts matter because toupper
// is undefined for negative char values.
bool EqualsIgnoringCase(std::string_view a, std::string_view upper) {
    if (a.size() != upper.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(upper[i]))
            return false;
    return true;
}

bool StartsWithIgnoringCase(std::string_view a, std::string_view upper) {
    return a.size() >= upper.size() && EqualsIgnoringCase(a.substr(0, upper.size()), upper);
}

}  // namespace

std::optional<KeyPress> KeyPressFromName(std::string_view name) {
    KeyPress press;
    // Repeats until a pass strips nothing, which allows either order: "SHIFT+CTRL+Z" loses SHIFT+
    // in the first pass and CTRL+ in the second.
    for (bool more = true; more;) {
        more = false;
        for (auto [prefix, bit] : {std::pair<std::string_view, unsigned>{"CTRL+", kCtrl}, {"SHIFT+", kShift}})
            if (StartsWithIgnoringCase(name, prefix)) {
                if (press.modifiers & bit) return std::nullopt;
                press.modifiers |= bit;
                name.remove_prefix(prefix.size());
                more = true;
            }
    }
    // A bare "CTRL+" leaves an empty name here, which matches no table entry.
    std::optional<Key> key = KeyFromName(name);
    if (!key) return std::nullopt;
    press.key = *key;
    return press;
}

std::optional<Key> KeyFromName(std::string_view name) {
    for (const auto& [text, key] : kKeyNames)
        if (EqualsIgnoringCase(name, text)) return key;
    return std::nullopt;
}

}  // namespace engine
