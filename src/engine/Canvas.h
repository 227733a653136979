#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// The root of a screen-space interface. Its object is kept at the screen origin with a
// scale of (s, s, 1), s = scaleFactor(), so world positions under it are screen pixels while
// its children's local units are reference units.
class Canvas final : public Component {
public:
    // The screen size the interface is designed for, in reference units.
    Vec2 referenceResolution{1080, 1920};
    // 0 scales with the screen width, 1 with its height, in between a log-average of both.
    float matchWidthOrHeight = 0.5f;
    // Canvases with higher orders are drawn over, and take presses before, lower ones.
    int sortingOrder = 0;

    // Screen pixels per reference unit; 1 for a screen or reference with no size.
    float scaleFactor() const;
    // The canvas's extent in reference units: the screen size divided by the scale factor.
    Vec2 size() const;

    void OnCreate() override;

private:
    friend class UI;
    // Puts the object at the screen origin with the current scale.
    void Place();
};

}  // namespace engine
