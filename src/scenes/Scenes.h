#pragma once

namespace engine {
class World;
}

namespace Velloren {

// Registers every scene of the game with the world.
class Scenes {
public:
    static void RegisterAll(engine::World& world);
};

}  // namespace Velloren
