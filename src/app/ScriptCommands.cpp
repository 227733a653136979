/*
 * Maps each play-script command name to a usage line, a parse function and a run function, all
 * held in one constant table. The parse function checks the words of a line against a world it can
 * only read, and leaves its results in the fields of a ScriptCommand. The run function later gets
 * just that command and the runner, so whatever it needs from the line has to be stored there.
 * Most run functions hand input to an engine service and then play a frame, so the game has
 * reacted before the next command starts.
 */
#include "app/ScriptCommands.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "app/ScriptRunner.h"
#include "engine/Assets.h"
#include "engine/Input.h"
#include "engine/Store.h"
#include "engine/TextInput.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/board/LevelFile.h"
#include "game/hint/VLHint.h"
#include "rules/BoardRules.h"
#include "scenes/GameScene.h"

namespace Velloren {

namespace {

// Takes a word only if the whole of it is a finite number. For "1.5x" from_chars stops at the x,
// so end falls short of the word's end and the word is refused; an empty word or an out-of-range
// "1e999" comes back as an error code. The isfinite test is needed because from_chars accepts
// "inf" and "nan", and a NaN would slip through the range comparisons made by the callers.
std::optional<double> Number(const std::string& s) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Refuses extra words instead of ignoring them, so "release 3" is an error and not a plain
// release.
bool NoArgs(const CommandArgs& a, const engine::World&, ScriptCommand&, std::string& why) {
    if (a.words.empty()) return true;
    why = "takes nothing";
    return false;
}

// A script is checked before its level is loaded, so a cell is refused only when it can
// never be one: off the board's columns or below the tallest board. Half a cell either way of
// a centre still lies on that cell.
constexpr int kColumns = BoardRules::kColumns;
// With columns 0 to 7 this lets -0.5 and 7.5 through and refuses 7.6.
constexpr double kCellSlack = 0.5;

// Shared by press and move. The word count is tested before a word is indexed, so a wrong count
// and a word that is no number end in the same message.
bool Cell(const CommandArgs& a, const engine::World&, ScriptCommand& c, std::string& why) {
    auto column = a.words.size() == 2 ? Number(a.words[0]) : std::nullopt;
    auto row = a.words.size() == 2 ? Number(a.words[1]) : std::nullopt;
    if (!column || !row) {
        why = "takes a column and a row, two numbers";
        return false;
    }
    if (*column < -kCellSlack || *column > kColumns - 1 + kCellSlack) {
        why = "column " + a.words[0] + " is off the board: columns run from 0 to " +
              std::to_string(kColumns - 1);
        return false;
    }
    if (*row < -kCellSlack || *row > LevelFile::kMaxRows - 1 + kCellSlack) {
        why = "row " + a.words[1] + " is off every board: rows run from 0 to at most " +
              std::to_string(LevelFile::kMaxRows - 1);
        return false;
    }
    // The range is tested on the doubles, before they are narrowed to the float fields. The
    // fraction is kept, so "press 2.5 3" aims between the centres of two columns.
    c.column = static_cast<float>(*column);
    c.row = static_cast<float>(*row);
    return true;
}

// No script needs more than an hour of game time in one command; a longer one is a typo
// that would keep the run busy for nothing.
constexpr double kMaxWaitSeconds = 3600;
// Comes to 216000. The usage texts of wait and frames spell out their limits by hand, so a change
// here or to kMaxWaitSeconds has to be made there too.
constexpr int kMaxFrames = 3600 * 60;

// How long the hint command plays frames at most for an answer: the level opens within
// seconds and a move resolves within a few.
constexpr int kMaxHintFrames = 10 * 60;

// One word: the name of an interface object.
bool ObjectName(const CommandArgs& a, const engine::World&, ScriptCommand& c, std::string& why) {
    // Tests the number of words and nothing else; whether a control of that name exists is found
    // out when the command runs, in the scene that is up by then.
    if (a.words.size() != 1) {
        why = "takes one object name";
        return false;
    }
    c.name = a.words[0];
    return true;
}

// Runs both press and move, told apart by the command's name. Aiming comes first because both
// input calls take their point from r.pointer(), which AimAtCell sets.
void PressOrMove(ScriptRunner& r, const ScriptCommand& c) {
    r.AimAtCell(c.column, c.row, c.line);
    engine::Input& input = r.world().Get<engine::Input>();
    if (c.Is("press"))
        input.PointerDown(r.pointer());
    else
        input.PointerMove(r.pointer());
    r.Frame();
}

// Parsed commands keep pointers to these entries, so the table must stay constant once built. The
// lambdas capture nothing, as they have to convert to the plain function pointers of CommandSpec.
// An entry may reuse a field for its own purpose, such as count for frames, set and level, so
// parse and run of one entry must be changed together.
const std::vector<CommandSpec> kCommands = {
    {"wait", "wait S: S seconds of game time, 0 to 3600",
     [](const CommandArgs& a, const engine::World&, ScriptCommand& c, std::string& why) {
         auto s = a.words.size() == 1 ? Number(a.words[0]) : std::nullopt;
         if (!s || *s < 0 || *s > kMaxWaitSeconds) {
             why = "takes one number of seconds, 0 to " + std::to_string(static_cast<int>(kMaxWaitSeconds));
             return false;
         }
         c.seconds = *s;
         return true;
     },
     [](ScriptRunner& r, const ScriptCommand& c) {
         // The end is fixed once, from the game's clock, and frames are played until the clock
         // reaches it. The leeway of 1e-6 s keeps rounding in the summed frame times from costing
         // one frame more. A wait of 0 plays no frame.
         double end = r.world().time().time + c.seconds;
         while (r.world().time().time < end - 1e-6) r.Frame();
     }},
    {"frames", "frames N: N frames, a whole number from 0 to 216000",
     [](const CommandArgs& a, const engine::World&, ScriptCommand& c, std::string& why) {
         // ParseInt and not Number, so a fraction of a frame is refused.
         auto n = a.words.size() == 1 ? LevelFile::ParseInt(a.words[0]) : std::nullopt;
         if (!n || *n < 0 || *n > kMaxFrames) {
             why = "takes one whole number from 0 to " + std::to_string(kMaxFrames);
             return false;
         }
         c.count = *n;
         return true;
     },
     [](ScriptRunner& r, const ScriptCommand& c) {
         for (int i = 0; i < c.count; ++i) r.Frame();
     }},
    {"press", "press C R: the pointer goes down on board cell column C (0 to 7), row R", Cell, PressOrMove},
    {"move", "move C R: the held pointer moves to board cell column C (0 to 7), row R", Cell, PressOrMove},
    {"release", "release: the pointer goes up where it is", NoArgs,
     [](ScriptRunner& r, const ScriptCommand&) {
         // Lets go at the point where the last press or move aimed. A tap in between doesn't shift
         // that point, as Tap works with a position of its own.
         r.world().Get<engine::Input>().PointerUp(r.pointer());
         r.Frame();
     }},
    {"key",
     "key K: a key goes down (A, D, S, W, R, Z, Y, SPACE, DELETE, ESCAPE, RETURN, TAB, MENU, ...), held "
     "modifiers "
     "first: CTRL+Z, CTRL+SHIFT+Z",
     [](const CommandArgs& a, const engine::World&, ScriptCommand& c, std::string& why) {
         auto press = a.words.size() == 1 ? engine::KeyPressFromName(a.words[0]) : std::nullopt;
         if (!press) {
             // Two different mistakes end up here: one word that names no key, which is quoted
             // back, and a wrong number of words.
             why = a.words.size() == 1 ? "unknown key " + a.words[0] : "takes one key name";
             return false;
         }
         c.key = press->key;
         c.modifiers = press->modifiers;
         return true;
     },
     [](ScriptRunner& r, const ScriptCommand& c) {
         r.world().Get<engine::Input>().KeyDown(c.key, c.modifiers);
         r.Frame();
     }},
    {"tap", "tap NAME: a press and release on the interface control named NAME", ObjectName,
     [](ScriptRunner& r, const ScriptCommand& c) { r.Tap(c.name, c.line); }},
    {"slide", "slide NAME V: sets the value control named NAME to V",
     [](const CommandArgs& a, const engine::World&, ScriptCommand& c, std::string& why) {
         // The name in front is taken as it stands; only the value is checked here.
         auto v = a.words.size() == 2 ? Number(a.words[1]) : std::nullopt;
         if (!v) {
             why = "takes an object name and a number";
             return false;
         }
         c.name = a.words[0];
         c.value = static_cast<float>(*v);
         return true;
     },
     [](ScriptRunner& r, const ScriptCommand& c) {
         r.world().Get<engine::UI>().SetSliderValue(c.name, c.value);
         r.Frame();
     }},
    {"type", "type NAME TEXT: the rest of the line into the text field named NAME, then its edit ends",
     [](const CommandArgs& a, const engine::World&, ScriptCommand& c, std::string& why) {
         if (a.words.empty()) {
             why = "takes an object name and the text";
             return false;
         }
         c.name = a.words[0];
         // The rest begins with the first word, since both come from the same trimmed text, so
         // cutting off that word's length leaves the text. For "Field  a  b" this gives "  a  b",
         // and the loop below turns it into "a  b": spaces inside the text survive. A name alone
         // is accepted and gives an empty text.
         std::string_view text = a.rest.substr(a.words[0].size());
         while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
         c.text = std::string(text);
         return true;
     },
     [](ScriptRunner& r, const ScriptCommand& c) {
         engine::UI& ui = r.world().Get<engine::UI>();
         // The focus is dropped, which ends the edit, only when the text went into the field.
         if (ui.TypeInto(c.name, c.text)) ui.Focus(nullptr);
         r.Frame();
     }},
    {"text", "text TEXT: the rest of the line typed into the text field that has the focus, as by a keyboard",
     [](const CommandArgs& a, const engine::World&, ScriptCommand& c, std::string& why) {
         if (a.rest.empty()) {
             why = "takes the text to type";
             return false;
         }
         // Takes the rest as written, not the split words, so runs of spaces inside the text are
         // kept. The copy is needed because the view points into a line that doesn't outlive
         // parsing.
         c.text = std::string(a.rest);
         return true;
     },
     [](ScriptRunner& r, const ScriptCommand& c) {
         engine::UI& ui = r.world().Get<engine::UI>();
         if (!ui.focused()) r.world().log().Error("text: no text field has the focus");
         ui.TypeText(c.text);
         r.Frame();
     }},
    {"set", "set KEY V: stores the 32-bit whole number V under KEY in the player's store",
     [](const CommandArgs& a, const engine::World&, ScriptCommand& c, std::string& why) {
         auto v = a.words.size() == 2 ? LevelFile::ParseInt(a.words[1]) : std::nullopt;
         if (!v) {
             why = "takes a key and a 32-bit whole number";
             return false;
         }
         c.name = a.words[0];
         // The value may be negative, unlike the counts of frames and level. Storing it plays no
         // frame, so game time stands still during a set.
         c.count = *v;
         return true;
     },
     [](ScriptRunner& r, const ScriptCommand& c) { r.world().store().SetInt(c.name, c.count); }},
    {"scene", "scene NAME: loads the scene NAME",
     [](const CommandArgs& a, const engine::World& world, ScriptCommand& c, std::string& why) {
         if (a.words.size() != 1) {
             why = "takes one scene name";
             return false;
         }
         // Asked while parsing, so a misspelt scene is reported when the script is checked and not
         // halfway through a run.
         if (!world.HasScene(a.words[0])) {
             why = "no scene named " + a.words[0];
             return false;
         }
         c.name = a.words[0];
         return true;
     },
     [](ScriptRunner& r, const ScriptCommand& c) {
         r.world().LoadScene(c.name);
         r.Frame();
     }},
    {"level",
     "level N: plays level file N (stores LEVELINDEX N and LEVEL N + 1 and loads the game scene anew)",
     [](const CommandArgs& a, const engine::World& world, ScriptCommand& c, std::string& why) {
         auto n = a.words.size() == 1 ? LevelFile::ParseInt(a.words[0]) : std::nullopt;
         if (!n || *n < 0 || *n > LevelFile::kMaxIndex) {
             why = "takes one level file index, a whole number from 0 to " +
                   std::to_string(LevelFile::kMaxIndex);
             return false;
         }
         // Resolve gets the path without its extension, for example "LevelsData/Level3" for level
         // 3, and an empty answer means there is no such file. The message adds .json for the
         // reader.
         std::string path = "LevelsData/Level" + std::to_string(*n);
         if (world.assets().Resolve(path).empty()) {
             why = "no level file " + path + ".json under the asset root " + world.assets().root();
             return false;
         }
         c.count = *n;
         return true;
     },
     [](ScriptRunner& r, const ScriptCommand& c) {
         // The scene that was playing comes to life first, so whatever it does on its first
         // frame (a tutorial left half-way sends the player back to level 1) is over before
         // the level is chosen.
         r.Frame();
         // The store keys the level manager reads its file index and level number from.
         r.world().store().SetInts({{"LEVELINDEX", c.count}, {"LEVEL", c.count + 1}});
         // Loading comes after the store is written, so the new scene finds the chosen level
         // there: "level 4" leaves LEVELINDEX 4 and LEVEL 5.
         r.world().LoadScene(GameScene::kName);
         r.Frame();
     }},
    {"hint", "hint: asks for a hint as its button does, then plays frames until it answers (at most 10 s)",
     NoArgs,
     [](ScriptRunner& r, const ScriptCommand& c) {
         // Not every scene has a hint. Without one the command logs an error and the script goes
         // on with its next line.
         VLHint* hint = VLHint::Instance.get();
         if (!hint) {
             r.world().log().Error("script line " + std::to_string(c.line) + ": no hint in this scene");
             return;
         }
         // After the frame that follows, up to 600 more are played while the answer is pending.
         // The loop looks Instance up again each time and doesn't use this pointer, because the
         // hint can go away with its scene during a frame.
         hint->CallOperation("ShowHint");
         r.Frame();
         // The hint waits for the board to stand still, and for the level to open.
         for (int i = 0; i < kMaxHintFrames && VLHint::Instance && VLHint::Instance->pending(); ++i)
             r.Frame();
     }},
    {"quit", "quit: the player closes the window; the scene may ask first, else the run ends", NoArgs,
     [](ScriptRunner& r, const ScriptCommand&) {
         // This only asks. The runner looks at quitting() before each later command, so if the
         // scene holds the quit back to ask first, the lines that follow can still answer it.
         r.world().RequestQuit();
         r.Frame();
     }},
    {"dump", "dump: prints one snapshot line", NoArgs,
     [](ScriptRunner& r, const ScriptCommand&) { r.Dump(); }},
    {"screenshot", "screenshot FILE.png: the current frame as a PNG",
     [](const CommandArgs& a, const engine::World&, ScriptCommand& c, std::string& why) {
         // A file name with a space in it counts as two words and is refused.
         if (a.words.size() != 1) {
             why = "takes one file name";
             return false;
         }
         c.text = a.words[0];
         return true;
     },
     [](ScriptRunner& r, const ScriptCommand& c) { r.Screenshot(c.text, c.line); }},
};

}  // namespace

const std::vector<CommandSpec>& ScriptCommands() { return kCommands; }

// Compares the exact name, case included. The pointer leads into the constant table, so a
// ScriptCommand can hold on to it.
const CommandSpec* FindScriptCommand(std::string_view name) {
    for (const CommandSpec& command : kCommands)
        if (command.name == name) return &command;
    return nullptr;
}

}  // namespace Velloren
