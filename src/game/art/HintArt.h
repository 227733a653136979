#pragma once

namespace engine {
class ShapeRegistry;
}

namespace Velloren {

// The hint's marks on the board: "hintPulse", a warm ring round the group to move that
// breathes with time, and "hintArrow", an arrow along the cells it slides across (symbol 0
// points right, 1 left).
class HintArt {
public:
    static void Register(engine::ShapeRegistry& shapes);
};

}  // namespace Velloren
