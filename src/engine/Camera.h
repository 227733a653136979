#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class World;

// An orthographic camera. It looks along +z at the world plane, axis-aligned: its world x, y
// is the centre of the screen and the object's rotation and scale play no part in the view.
class Camera final : public Component {
public:
    // Half the height of the view, in world units.
    float orthographicSize = 5;
    bool isMain = true;

    // The first active, enabled camera marked main; nullptr when there is none.
    static Camera* Main(World& world);

    // Screen points are pixels (origin bottom-left, y up); their z is the distance from the
    // camera along its depth axis.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    float pixelWidth() const;
    float pixelHeight() const;

private:
    // World units per pixel; 0 for a view with no size.
    float UnitsPerPixel() const;
};

}  // namespace engine
