#pragma once

#include <string>
#include <string_view>

#include "engine/Key.h"

namespace Velloren {

struct CommandSpec;

// One line of a play script, checked and ready to run.
struct ScriptCommand {
    const CommandSpec* definition = nullptr;  // what the line does (ScriptCommands)
    int line = 0;
    double seconds = 0;      // wait
    int count = 0;           // frames; set: the value
    float column = 0;        // press, move
    float row = 0;           // press, move
    float value = 0;         // slide
    engine::Key key{};       // key
    unsigned modifiers = 0;  // key: the KeyModifier bits held
    std::string name;        // tap, slide, type: the control's object; set: the store key; scene
    std::string text;        // type: the text; screenshot: the file

    // Whether this is the command of that name.
    bool Is(std::string_view command) const;
};

}  // namespace Velloren
