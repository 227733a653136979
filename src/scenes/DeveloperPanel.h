#pragma once

namespace engine {
class World;
}

namespace Velloren {

// The developer panel of the game scene, shown only on the development machine: a level
// field that sets the level to test-play and a button that opens the level in the editor.
class DeveloperPanel {
public:
    static void Build(engine::World& world);
};

}  // namespace Velloren
