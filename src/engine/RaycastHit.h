#pragma once

#include "engine/Collider.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

// The result of a ray cast; tests false when nothing was hit.
struct RaycastHit {
    Ref<Collider> collider;
    Vec2 point;
    float distance = 0;  // from the origin, in world units

    explicit operator bool() const { return static_cast<bool>(collider); }
};

}  // namespace engine
