#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A box collider. It follows its object's world transform (position, rotation about z and
// the size of its scale, mirrors included) and belongs to the Rigidbody2D on its object or
// the nearest parent that has one; without one it is static. A disabled collider, or one on
// an inactive object, takes part in nothing.
class Collider final : public Component {
public:
    Vec2 size{1, 1};    // local units
    Vec2 offset{0, 0};  // local units, from the object's origin
    bool isTrigger = false;
    bool takesRaycasts = true;
    bool takesPointer = true;

    ~Collider() override;

    void OnCreate() override;
    void OnDestroyed() override;

private:
    void Unregister();

    bool registered_ = false;
};

}  // namespace engine
