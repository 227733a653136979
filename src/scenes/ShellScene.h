#pragma once

namespace engine {
class World;
}

namespace Velloren {

class VLLevelManager;

// The shell of the game scene: the screen manager with its hint and overlays (settings with
// the two switches, level selector, rate-us), the buttons that open them, and the rating
// prompt.
class ShellScene {
public:
    static void Build(engine::World& world, VLLevelManager& level);
};

}  // namespace Velloren
