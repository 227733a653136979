#pragma once

namespace engine {
class ShapeRegistry;
}

namespace Velloren {

// The scene's plain pieces: the "background" sky, interface "panel"s and the "circle".
class SceneryArt {
public:
    static void Register(engine::ShapeRegistry& shapes);
};

}  // namespace Velloren
