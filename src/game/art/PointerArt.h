#pragma once

namespace engine {
class ShapeRegistry;
}

namespace Velloren {

// The tutorial's pointers: a "hand" with its index finger up, the fingertip at the top middle
// of its rect, and an "arrow" pointing down, its tip at the bottom middle.
class PointerArt {
public:
    static void Register(engine::ShapeRegistry& shapes);
};

}  // namespace Velloren
