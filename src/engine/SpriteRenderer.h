#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SpriteAsset.h"

namespace engine {

// Draws a sprite in the world plane at its object's transform. Data only: the renderer reads
// these fields; a disabled renderer (Component::enabled) is not drawn.
class SpriteRenderer final : public Component {
public:
    enum class DrawMode { Simple, Sliced, Tiled };

    Sprite sprite;
    // Multiplies the sprite's own colour.
    Color color{1, 1, 1, 1};
    // Drawn size in world units (board cells), before the object's scale.
    Vec2 size{1, 1};
    DrawMode drawMode = DrawMode::Sliced;
    // The point of the drawn rect that sits at the object's position: the rect spans from
    // position - pivot * size; (0, 0.5) is the left middle.
    Vec2 pivot{0.5f, 0.5f};
    // Higher orders are drawn over lower ones.
    int sortingOrder = 0;
};

}  // namespace engine
