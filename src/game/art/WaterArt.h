#pragma once

namespace engine {
class ShapeRegistry;
}

namespace Velloren {

// The rising "water", its surface moving with time, and the "bubble"s of its decoration.
class WaterArt {
public:
    static void Register(engine::ShapeRegistry& shapes);
};

}  // namespace Velloren
