#include "engine/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace engine {

float Canvas::scaleFactor() const {
    const Screen& screen = world().screen();
    if (screen.width <= 0 || screen.height <= 0 || !(referenceResolution.x > 0) ||
        !(referenceResolution.y > 0))
        return 1;
    float match = std::isnan(matchWidthOrHeight) ? 0.5f : std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float logW = std::log2(static_cast<float>(screen.width) / referenceResolution.x);
    float logH = std::log2(static_cast<float>(screen.height) / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * match);
}

Vec2 Canvas::size() const {
    const Screen& screen = world().screen();
    float s = scaleFactor();
    return {static_cast<float>(std::max(screen.width, 0)) / s,
            static_cast<float>(std::max(screen.height, 0)) / s};
}

void Canvas::OnCreate() {
    // The UI service lays out canvases when the screen changes and routes presses to them.
    world().Get<UI>();
    Place();
}

void Canvas::Place() {
    // A canvas under another object is part of that interface and keeps its transform.
    if (gameObject().parent()) return;
    float s = scaleFactor();
    gameObject().SetLocalPosition({0, 0, gameObject().localPosition().z});
    gameObject().SetLocalRotation(0);
    gameObject().SetLocalScale({s, s, 1});
}

}  // namespace engine
