#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace Velloren {

// The hint of the game scene: its button at the bottom right with its price, the note beside
// it with the restart it may offer, and the pulse and the arrow it lays on the board.
class HintScene {
public:
    static void Build(engine::World& world);
};

}  // namespace Velloren
