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
    // How far a write has gone when it returns: to the disk, or to the system, which keeps it
    // through a kill of the program but not through a power cut until the file is synced.
    enum class Flush { ToDisk, ToSystem };
    // Adds the text at the end of the file (made, with its folder, when missing) in one write,
    // flushed as `flush` says before returning. Empty on success, otherwise what went wrong.
    static std::string AppendText(const std::string& path, const std::string& text,
                                  Reach reach = Reach::Everyone, Flush flush = Flush::ToDisk);
    // Flushes to disk what was written to the file and not yet flushed. Empty on success (a
    // missing file has nothing to flush), otherwise what went wrong.
    static std::string Sync(const std::string& path);
    // Makes the folder and those above it that are missing. Empty on success (the folder was
    // there already, too), otherwise what went wrong.
    static std::string MakeFolders(const std::string& path, Reach reach);
};

}  // namespace engine
