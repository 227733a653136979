#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace Velloren {

// Registers every scene of the game with the world.
class Scenes {
public:
    static void RegisterAll(engine::World& world);
    // The names RegisterAll registers, in alphabetical order, for the command line to check
    // and list.
    static std::vector<std::string> Names();
};

}  // namespace Velloren
