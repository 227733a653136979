#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Key { A, D, S, W, R, H, Space, Escape, Return, F11, Left, Right, Up, Down, Backspace };

// "A", "SPACE", "ESCAPE", ... in any case; none for a name that is no key.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine
