#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/ScriptCommand.h"

namespace engine {
class World;
}

namespace Velloren {

class ScriptRunner;

// What a command's line holds after its name: the words, and the rest of the line as written
// (trimmed), for commands that take free text.
struct CommandArgs {
    std::vector<std::string> words;
    std::string_view rest;
};

// One command of the play-script language: its name, the line it takes, how its arguments
// are checked before anything runs, and what it does.
struct CommandSpec {
    std::string_view name;
    std::string_view usage;
    // Fills `out` from the arguments; false, with `why` set, when the line is bad.
    bool (*parse)(const CommandArgs& args, const engine::World& world, ScriptCommand& out, std::string& why);
    void (*run)(ScriptRunner& runner, const ScriptCommand& command);
};

// Every command, in the order the README lists them.
const std::vector<CommandSpec>& ScriptCommands();
// nullptr for a name that is no command.
const CommandSpec* FindScriptCommand(std::string_view name);

}  // namespace Velloren
