#pragma once

namespace engine {
class World;
}

namespace Velloren {

// The game's pictures, as the desktop renderer draws them.
class GameArt {
public:
    // Registers every shape the game's sprites name, and the backdrop, with the world's
    // shape registry. Call it once a world is made, before its first frame is drawn.
    //
    // A new shape goes in a file of its own here (or beside its kin): a class with
    // `static void Register(engine::ShapeRegistry&)` that describes each shape in one
    // engine::ShapeArt and adds it by name, called from GameArt::Register.
    static void Register(engine::World& world);
};

}  // namespace Velloren
