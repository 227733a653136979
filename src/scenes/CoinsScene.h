#pragma once

#include "scenes/SceneArt.h"

namespace engine {
class World;
}

namespace Velloren {

class VLLevelManager;

// The coin counter of the game scene with its canvas, coin template and collect sounds, the
// popups' "Bounce" states, and the audio player.
class CoinsScene {
public:
    static void Build(engine::World& world, VLLevelManager& level, const SceneArt::Sounds& sounds);
};

}  // namespace Velloren
