#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "engine/World.h"

namespace {

int RunHeadless(const Velloren::Options& options) {
    std::string text;
    if (options.script == "-") {
        std::ostringstream ss;
        ss << std::cin.rdbuf();
        text = ss.str();
    } else {
        std::ifstream in(options.script, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "velloren: cannot read script %s\n", options.script.c_str());
            return 1;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    auto world = Velloren::GameSetup::MakeWorld(options);
    std::string error;
    auto commands = Velloren::ScriptRunner::Parse(text, *world, error);
    if (!commands) {
        std::fprintf(stderr, "velloren: %s\n", error.c_str());
        return 2;
    }
    if (!world->LoadSceneNow(options.scene)) {
        std::fprintf(stderr, "velloren: no scene named %s\n", options.scene.c_str());
        return 2;
    }
    Velloren::ScriptRunner runner(*world, std::cout);
    runner.Run(*commands);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = Velloren::Options::Parse(args, error);
    if (!options) {
        std::fprintf(stderr, "velloren: %s (see velloren --help)\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(Velloren::Options::HelpText(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("velloren %s\n", VELLOREN_VERSION);
        return 0;
    }
    if (options->headless) return RunHeadless(*options);
    std::fprintf(stderr,
                 "velloren: the desktop window is not built yet; play headless with "
                 "velloren --headless --script FILE\n");
    return 0;
}
