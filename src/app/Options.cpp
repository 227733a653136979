/*
 * Builds the program's option table around one Options object and checks the result as a whole.
 * The table's actions write straight into that object while the words are walked, refusing bad
 * values one at a time. Rules that involve several options wait until the walk is over, so the
 * order of the words does not matter to them. The help comes from the same table, built around a
 * throwaway object.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "app/OptionTable.h"

namespace Velloren {

namespace {

// Puts ", " before each name but the first: "A" and "B" give "A, B", and no names give an empty
// string.
std::string List(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// The options of `velloren`, each setting its part of `o`; `--scene` takes one of `scenes`.
OptionTable Table(Options& o, const std::vector<std::string>& scenes) {
    using Row = OptionTable::Option;
    // Keeps references to `o` and `scenes`, so both must outlive the table. The name is checked
    // before it is stored, and a refusal leaves `o.scene` as it was.
    auto scene = [&o, &scenes](const std::string& option, const std::string& name) {
        if (std::find(scenes.begin(), scenes.end(), name) == scenes.end())
            return "no scene named " + name + "; " + option + " takes one of: " + List(scenes);
        o.scene = name;
        return std::string();
    };
    auto quitAfter = [&o](const std::string& option, const std::string& value) {
        double seconds = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        // The number must use up the whole value: "2.5" passes, while "2.5s" stops before the "s"
        // and is refused. Writing `!(seconds > 0)` rather than `seconds <= 0` also turns away NaN,
        // which from_chars can read and which fails every ordered comparison. The upper bound
        // keeps out infinity.
        if (ec != std::errc() || end != value.data() + value.size() || !(seconds > 0) || seconds > 1e7)
            return option + " takes a number of seconds above 0, not " + value;
        o.quitAfter = seconds;
        return std::string();
    };
    // Runs only after Whole has accepted the number. Reading into an unsigned type refuses "-1"
    // instead of wrapping it round to a large seed.
    auto seed = [&o](uint32_t n) { o.seed = n; };
    return OptionTable({
        Row{.name = "--headless",
            .help = "run without a window (needs --script)",
            .action = OptionTable::Switch(o.headless)},
        Row{.name = "--script",
            .argument = "FILE",
            .help = "with --headless: run the commands in FILE (- reads standard input),\nprinting snapshots",
            .action = OptionTable::Text(o.script)},
        Row{.name = "--assets",
            .argument = "DIR",
            .help = "asset root; level files are DIR/LevelsData/Level{N}.json",
            .action = OptionTable::Text(o.assets)},
        Row{.name = "--data-dir",
            .argument = "DIR",
            .help = "folder of the player's store (default: the user data folder)",
            // An empty name would quietly fall back on the player's real folder.
            .action =
                [&o](const std::string& option, const std::string& value) {
                    if (value.empty()) return option + " needs a folder, not an empty name";
                    o.dataDir = value;
                    return std::string();
                }},
        Row{.name = "--seed",
            .argument = "N",
            .help = "seed of the shared random generator",
            .action = OptionTable::Whole<uint32_t>(0, std::numeric_limits<uint32_t>::max(), seed)},
        Row{.name = "--scene",
            .argument = "NAME",
            .help = "first scene, one of: " + List(scenes) + " (default " + Options().scene + ")",
            .action = scene},
        Row{.name = "--fullscreen",
            .help = "start in full screen (F11 or Alt+Enter toggles it)",
            .action = OptionTable::Switch(o.fullscreen)},
        Row{.name = "--no-pause",
            .help = "keep playing while the window is hidden or out of focus",
            .action = OptionTable::Switch(o.noPause)},
        Row{.name = "--software",
            .help = "draw with the CPU renderer even where a GPU renderer exists",
            .action = OptionTable::Switch(o.softwareRenderer)},
        Row{.name = "--quit-after",
            .argument = "SECS",
            .help = "close the window by itself after SECS seconds",
            .action = quitAfter},
        Row{.name = "--developer",
            .help = "count this run as the development machine (developer panel)",
            .action = OptionTable::Switch(o.developer)},
        Row{.name = "--editor",
            .help = "open the level editor (implies --developer)",
            .action = OptionTable::Switch(o.editor)},
        Row{.name = "--analytics-url",
            .argument = "URL",
            .help = "post analytics events to URL (https, or http to this machine; \"\" for none)",
            .action = OptionTable::Text(o.analyticsUrl)},
        Row{.name = "--attribution-url",
            .argument = "URL",
            .help = "post install and launch messages to URL (same rules)",
            .action = OptionTable::Text(o.attributionUrl)},
        Row{.name = "--help",
            .help = "print this help and exit",
            .action = OptionTable::Switch(o.help),
            .alias = "-h"},
        Row{.name = "--version",
            .help = "print the version and exit",
            .action = OptionTable::Switch(o.version)},
    });
}

}  // namespace

std::string Options::HelpText(const std::vector<std::string>& scenes) {
    // Building the table needs an object for its actions to refer to, but Help runs none of them,
    // so this one keeps its defaults.
    Options unused;
    return "Usage: velloren [options]\n" + Table(unused, scenes).Help();
}

std::optional<Options> Options::Parse(const std::vector<std::string>& args,
                                      const std::vector<std::string>& scenes, std::string& error) {
    Options o;
    // The table is a temporary that is gone after this line, while `o` lives on with what the
    // actions wrote. On a refusal the half-filled `o` is dropped, and `error` already holds the
    // message.
    if (!Table(o, scenes).Parse(args, error)) return std::nullopt;
    // Done after the walk, so the editor wins over `--scene` wherever the two stand on the line. A
    // scene name given with it must still have passed the check against `scenes`.
    if (o.editor) {
        // Test play returns to the editor through the developer panel of the game scene.
        o.scene = "LevelEditor";
        o.developer = true;
    }
    // Returns ahead of the script rules, so `--headless --help` succeeds without a script. A
    // mistake found during the walk still comes first: an unknown option next to `--help` is an
    // error.
    if (o.help || o.version) return o;
    // An empty script name counts as none, so `--headless` with an empty value for `--script` is
    // refused as well.
    if (o.headless && o.script.empty()) {
        error = "--headless needs --script FILE";
        return std::nullopt;
    }
    // The window is played by hand: a script given to it would silently do nothing.
    if (!o.headless && !o.script.empty()) {
        error = "--script needs --headless";
        return std::nullopt;
    }
    // Here `headless` is set exactly when `script` is not empty. Callers can rely on that pairing
    // only when neither `help` nor `version` is set, since those return earlier.
    return o;
}

}  // namespace Velloren
