#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Read-only text assets under an asset root, addressed by a path without extension
// ("LevelsData/Level3" reads LevelsData/Level3.json).
class Assets {
public:
    explicit Assets(std::string root) : root_(std::move(root)) {}

    const std::string& root() const { return root_; }
    void SetRoot(std::string root) { root_ = std::move(root); }

    // The text, or none when there is no such asset. Paths that would leave the asset root
    // (absolute, or with "..") name no asset.
    std::optional<std::string> LoadText(std::string_view path) const;
    // The file an asset path resolves to, or empty when there is none.
    std::string Resolve(std::string_view path) const;
    // Where on disk an asset path points, as an absolute path, whether or not anything is
    // there: for messages that tell the player where to look.
    std::string Location(std::string_view path) const;

private:
    std::string root_;
};

}  // namespace engine
