#include "app/Options.h"

#include <algorithm>
#include <charconv>

namespace Velloren {

namespace {

std::string List(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

std::string Options::HelpText(const std::vector<std::string>& scenes) {
    return "Usage: velloren [options]\n"
           "  --headless          run without a window (needs --script)\n"
           "  --script FILE       with --headless: run the commands in FILE (- reads standard input),\n"
           "                      printing snapshots\n"
           "  --assets DIR        asset root; level files are DIR/LevelsData/Level{N}.json\n"
           "  --data-dir DIR      folder of the player's store (default: the user data folder)\n"
           "  --seed N            seed of the shared random generator\n"
           "  --scene NAME        first scene, one of: " +
           List(scenes) + " (default " + Options().scene +
           ")\n"
           "  --fullscreen        start in full screen (F11 or Alt+Enter toggles it)\n"
           "  --no-pause          keep playing while the window is hidden or out of focus\n"
           "  --software          draw with the CPU renderer even where a GPU renderer exists\n"
           "  --quit-after SECS   close the window by itself after SECS seconds\n"
           "  --developer         count this run as the development machine (developer panel)\n"
           "  --editor            open the level editor (implies --developer)\n"
           "  --analytics-url URL post analytics events to URL (https, or http to this machine; \"\" for "
           "none)\n"
           "  --attribution-url URL  post install and launch messages to URL (same rules)\n"
           "  --help              print this help and exit\n"
           "  --version           print the version and exit\n";
}

std::optional<Options> Options::Parse(const std::vector<std::string>& args,
                                      const std::vector<std::string>& scenes, std::string& error) {
    Options o;
    auto value = [&](size_t& i, std::string& out) {
        if (i + 1 >= args.size()) {
            error = args[i] + " needs a value";
            return false;
        }
        out = args[++i];
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            if (!value(i, o.script)) return std::nullopt;
        } else if (a == "--assets") {
            if (!value(i, o.assets)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(i, o.dataDir)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(i, o.scene)) return std::nullopt;
            if (std::find(scenes.begin(), scenes.end(), o.scene) == scenes.end()) {
                error = "no scene named " + o.scene + "; --scene takes one of: " + List(scenes);
                return std::nullopt;
            }
        } else if (a == "--seed") {
            std::string s;
            if (!value(i, s)) return std::nullopt;
            uint32_t n = 0;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
            if (ec != std::errc() || end != s.data() + s.size()) {
                error = "--seed takes a whole number from 0 to 4294967295, not " + s;
                return std::nullopt;
            }
            o.seed = n;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--no-pause") {
            o.noPause = true;
        } else if (a == "--software") {
            o.softwareRenderer = true;
        } else if (a == "--quit-after") {
            std::string s;
            if (!value(i, s)) return std::nullopt;
            double seconds = 0;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), seconds);
            if (ec != std::errc() || end != s.data() + s.size() || !(seconds > 0) || seconds > 1e7) {
                error = "--quit-after takes a number of seconds above 0, not " + s;
                return std::nullopt;
            }
            o.quitAfter = seconds;
        } else if (a == "--analytics-url" || a == "--attribution-url") {
            std::string url;
            if (!value(i, url)) return std::nullopt;
            (a == "--analytics-url" ? o.analyticsUrl : o.attributionUrl) = url;
        } else if (a == "--developer") {
            o.developer = true;
        } else if (a == "--editor") {
            o.editor = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    if (o.editor) {
        // Test play returns to the editor through the developer panel of the game scene.
        o.scene = "LevelEditor";
        o.developer = true;
    }
    if (o.help || o.version) return o;
    if (o.headless && o.script.empty()) {
        error = "--headless needs --script FILE";
        return std::nullopt;
    }
    // The window is played by hand: a script given to it would silently do nothing.
    if (!o.headless && !o.script.empty()) {
        error = "--script needs --headless";
        return std::nullopt;
    }
    return o;
}

}  // namespace Velloren
