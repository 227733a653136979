#include "engine/Assets.h"

#include <filesystem>

#include "engine/Files.h"

namespace engine {

namespace fs = std::filesystem;

std::string Assets::Resolve(std::string_view path) const {
    fs::path rel{std::string(path)};
    if (path.empty() || rel.is_absolute()) return {};
    for (const auto& part : rel)
        if (part == "..") return {};
    fs::path base = fs::path(root_) / rel;
    for (const char* ext : {"", ".json", ".txt"}) {
        std::string candidate = base.string() + ext;
        if (Files::Exists(candidate)) return candidate;
    }
    return {};
}

std::optional<std::string> Assets::LoadText(std::string_view path) const {
    std::string file = Resolve(path);
    if (file.empty()) return std::nullopt;
    return Files::ReadText(file);
}

}  // namespace engine
