#include "engine/Key.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {

namespace {

constexpr std::array<std::pair<std::string_view, Key>, 15> kKeyNames{{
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
}};

bool EqualsIgnoringCase(std::string_view a, std::string_view upper) {
    if (a.size() != upper.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(upper[i]))
            return false;
    return true;
}

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    for (const auto& [text, key] : kKeyNames)
        if (EqualsIgnoringCase(name, text)) return key;
    return std::nullopt;
}

}  // namespace engine
