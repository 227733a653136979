#pragma once

#include "scenes/SceneArt.h"

namespace engine {
class World;
}

namespace Velloren {

// The game scene "NewScene": every object, component, reference and scene value of a level.
class GameScene {
public:
    static constexpr const char* kName = "NewScene";
    static void Build(engine::World& world, const SceneArt::Sounds& sounds);
};

}  // namespace Velloren
