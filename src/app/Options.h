#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Velloren {

// The command line of `velloren`.
struct Options {
    bool headless = false;
    std::string script;  // "-" reads standard input
    std::string assets;
    std::string dataDir;
    std::optional<uint32_t> seed;
    std::string scene = "NewScene";
    bool fullscreen = false;
    // Keep playing while the window is hidden or out of focus.
    bool noPause = false;
    // Quit by itself after this many seconds (0: never).
    double quitAfter = 0;
    bool softwareRenderer = false;
    bool developer = false;
    // Opens the level editor; the editor runs on the development machine.
    bool editor = false;
    // Where analytics events and attribution messages are posted; unset: the environment's
    // or the build's setting, empty: nowhere.
    std::optional<std::string> analyticsUrl;
    std::optional<std::string> attributionUrl;
    bool help = false;
    bool version = false;

    // Parses argv; on a bad command line returns none and sets `error`. `--scene` takes one
    // of `scenes`.
    static std::optional<Options> Parse(const std::vector<std::string>& args,
                                        const std::vector<std::string>& scenes, std::string& error);
    static std::string HelpText(const std::vector<std::string>& scenes);
};

}  // namespace Velloren
