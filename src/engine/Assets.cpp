/*
 * Maps asset names to files below a root folder and reads them. LoadText relies on Resolve, whose
 * empty result means not found; Location builds a path whether or not a file exists.
 */
#include "engine/Assets.h"

#include <filesystem>

#include "engine/Files.h"

namespace engine {

namespace fs = std::filesystem;

std::string Assets::Resolve(std::string_view path) const {
    fs::path rel{std::string(path)};
    if (path.empty() || rel.is_absolute()) return {};
    // Refuses "a/../b" too, although it stays below the root.
    for (const auto& part : rel)
        if (part == "..") return {};
    fs::path base = fs::path(root_) / rel;
    // The exact name wins: "menu" is tried before "menu.json" and "menu.txt".
    for (const char* ext : {"", ".json", ".txt"}) {
        std::string candidate = base.string() + ext;
        if (Files::Exists(candidate)) return candidate;
    }
    return {};
}

std::string Assets::Location(std::string_view path) const {
    fs::path place = fs::path(root_) / fs::path(std::string(path));
    std::error_code ec;
    fs::path absolute = fs::absolute(place, ec);
    return (ec ? place : absolute).lexically_normal().string();
}

std::optional<std::string> Assets::LoadText(std::string_view path) const {
    std::string file = Resolve(path);
    if (file.empty()) return std::nullopt;
    return Files::ReadText(file);
}

}  // namespace engine
