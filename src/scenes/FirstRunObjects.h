#pragma once

namespace engine {
class World;
}

namespace Velloren {

// The game scene's objects for a player's first steps: the install-attribution start and the
// tutorial with its overlays.
class FirstRunObjects {
public:
    static void Build(engine::World& world);
};

}  // namespace Velloren
