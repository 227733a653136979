#pragma once

#include <optional>
#include <string>

namespace engine {

// Plain files on the machine (as opposed to assets under the asset root).
class Files {
public:
    // Who may read what is written: everyone (a designer's level files), or the player alone
    // (the data folder's progress, event history and install id): folders made 0700, files
    // made 0600. Files and folders already there keep their modes.
    enum class Reach { Everyone, Owner };

    static bool Exists(const std::string& path);
    static std::optional<std::string> ReadText(const std::string& path);
    // Replaces the file as a whole: the text goes to a temporary file beside it, which is
    // flushed to disk and then renamed over the target, so a crash never leaves half a file.
    // Returns an empty string on success, otherwise what went wrong.
    static std::string WriteTextAtomic(const std::string& path, const std::string& text,
                                       Reach reach = Reach::Everyone);
    // Adds the text at the end of the file (made, with its folder, when missing) in one write,
    // flushed to disk before returning. Empty on success, otherwise what went wrong.
    static std::string AppendText(const std::string& path, const std::string& text,
                                  Reach reach = Reach::Everyone);
    // Makes the folder and those above it that are missing. Empty on success (the folder was
    // there already, too), otherwise what went wrong.
    static std::string MakeFolders(const std::string& path, Reach reach);
};

}  // namespace engine
