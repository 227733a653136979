#pragma once

namespace engine {
class ShapeRegistry;
}

namespace Velloren {

// One-off effects: the "explosion" of a cleared row, played out by its age.
class EffectArt {
public:
    static void Register(engine::ShapeRegistry& shapes);
};

}  // namespace Velloren
