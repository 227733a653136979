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
    // How far a write has gone when it returns: to the disk, or to the system, which keeps it
    // through a kill of the program but not through a power cut until the file is synced.
    enum class Flush { ToDisk, ToSystem };
    // Adds the text at the end of the file (made, with its folder, when missing) in one write,
    // flushed as `flush` says before returning. Empty on success, otherwise what went wrong.
    static std::string AppendText(const std::string& path, const std::string& text,
                                  Flush flush = Flush::ToDisk);
    // Flushes to disk what was written to the file and not yet flushed. Empty on success (a
    // missing file has nothing to flush), otherwise what went wrong.
    static std::string Sync(const std::string& path);
};

}  // namespace engine
