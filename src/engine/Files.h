#pragma once

#include <optional>
#include <string>

namespace engine {

// Plain files on the machine (as opposed to assets under the asset root).
class Files {
public:
    static bool Exists(const std::string& path);
    static std::optional<std::string> ReadText(const std::string& path);
    // Replaces the file as a whole: the text goes to a temporary file beside it, which is
    // flushed to disk and then renamed over the target, so a crash never leaves half a file.
    // Returns an empty string on success, otherwise what went wrong.
    static std::string WriteTextAtomic(const std::string& path, const std::string& text);
    // Adds the text at the end of the file (made, with its folder, when missing) in one write,
    // flushed to disk before returning. Empty on success, otherwise what went wrong.
    static std::string AppendText(const std::string& path, const std::string& text);
};

}  // namespace engine
