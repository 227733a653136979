#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A 2D rigid body. A dynamic one falls and collides in the fixed step and moves its object
// after each step; the colliders of its object and of children without a body of their own
// are its shape.
class Rigidbody2D final : public Component {
public:
    enum class BodyType { Dynamic, Kinematic, Static };

    BodyType bodyType = BodyType::Dynamic;
    float gravityScale = 1;
    bool freezeRotation = true;

    ~Rigidbody2D() override;

    // World position of the body.
    Vec2 position() const;
    // Moves object and body at once; the velocity stays as the simulation has it, so gravity
    // and collisions still act on whatever is not set here.
    void SetPosition(Vec2 world);
    Vec2 velocity() const;
    void SetVelocity(Vec2 velocity);

    void OnCreate() override;
    void OnDestroyed() override;

private:
    friend class Physics2D;

    void Unregister();

    bool registered_ = false;
    // Kept while there is no simulated body yet (before creation), handed over when it exists.
    Vec2 velocity_{};
};

}  // namespace engine
