#pragma once

namespace engine {
class ShapeRegistry;
}

namespace Velloren {

// The "coin": gold unless its sprite asks for another colour.
class CoinArt {
public:
    static void Register(engine::ShapeRegistry& shapes);
};

}  // namespace Velloren
