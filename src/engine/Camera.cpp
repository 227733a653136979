#include "engine/Camera.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

Camera* Camera::Main(World& world) {
    // Asked for every frame (pointer hit tests, drawing): a first match, no list.
    return world.FindComponentIf<Camera>([](const Camera& c) { return c.enabled() && c.isMain; });
}

float Camera::pixelWidth() const { return static_cast<float>(world().screen().width); }

float Camera::pixelHeight() const { return static_cast<float>(world().screen().height); }

float Camera::UnitsPerPixel() const {
    float height = pixelHeight();
    if (height <= 0 || !(orthographicSize > 0)) return 0;
    return 2 * orthographicSize / height;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 eye = gameObject().position();
    float unitsPerPixel = UnitsPerPixel();
    // A view with no size sees everything at its centre rather than at infinity.
    float pixelsPerUnit = unitsPerPixel > 0 ? 1 / unitsPerPixel : 0;
    return {pixelWidth() / 2 + (world.x - eye.x) * pixelsPerUnit,
            pixelHeight() / 2 + (world.y - eye.y) * pixelsPerUnit, world.z - eye.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec3 eye = gameObject().position();
    float unitsPerPixel = UnitsPerPixel();
    return {eye.x + (screen.x - pixelWidth() / 2) * unitsPerPixel,
            eye.y + (screen.y - pixelHeight() / 2) * unitsPerPixel, eye.z + screen.z};
}

}  // namespace engine
