#pragma once

#include <string>

#include "engine/Key.h"

namespace Velloren {

// One line of a play script.
struct ScriptCommand {
    enum class Kind { Wait, Frames, Press, Move, Release, Key, Set, Scene, Dump, Screenshot };
    Kind kind = Kind::Dump;
    int line = 0;
    double seconds = 0;  // wait
    int count = 0;       // frames; set: the value
    float column = 0;    // press, move
    float row = 0;       // press, move
    engine::Key key{};   // key
    std::string text;    // store key, scene name, screenshot file
};

}  // namespace Velloren
