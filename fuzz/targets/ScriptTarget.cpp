/*
 * Parses arbitrary bytes as a play script and checks what the parser says about errors,
 * definitions and line numbers; no command is run.
 */
#include "app/ScriptCommands.h"
#include "app/ScriptRunner.h"
#include "engine/World.h"
#include "scenes/Scenes.h"
#include "targets/FuzzTargets.h"

namespace fuzztargets {

std::string ScriptText(std::string_view bytes) {
    // Built once and never deleted, so later inputs cost only a parse.
    static engine::World* world = [] {
        auto* w = new engine::World({.logToStderr = false});
        Velloren::Scenes::RegisterAll(*w);
        return w;
    }();
    std::string error;
    auto commands = Velloren::ScriptRunner::Parse(bytes, *world, error);
    if (!commands)
        return error.rfind("script line ", 0) == 0 ? std::string() : "an error that names no line: " + error;
    if (!error.empty()) return "a script that was taken has an error: " + error;
    int line = 0;
    for (const auto& c : *commands) {
        if (!c.definition) return "a command with no meaning";
        if (c.line <= line) return "commands out of line order";
        line = c.line;
    }
    return {};
}

}  // namespace fuzztargets
