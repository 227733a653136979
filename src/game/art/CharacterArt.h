#pragma once

namespace engine {
class ShapeRegistry;
}

namespace Velloren {

// The characters: their "character" body and the "face" over it, by symbol: breath faces
// 0 (distressed) .. 3 (happy), 10 falling, 11 dead, anything else calm.
class CharacterArt {
public:
    static void Register(engine::ShapeRegistry& shapes);
};

}  // namespace Velloren
