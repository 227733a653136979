#pragma once

#include <memory>

#include "engine/Math.h"
#include "engine/RaycastHit.h"
#include "engine/Service.h"

namespace engine {

class Collider;
class Rigidbody2D;

// 2D physics: box colliders that follow their objects, rigid bodies, ray casts, point
// queries and trigger-enter events. Colliders are brought up to date with their transforms
// before every query and every fixed step; the world steps once per fixed step.
//
// When a collider starts to overlap a trigger collider, every enabled component of both
// objects gets OnTriggerEntered with the other collider, after the step. As in any contact,
// one of the two must belong to a dynamic body.
//
// Steps are discrete: a body that moves further than a collider's thickness in one fixed step
// can pass through it.
class Physics2D final : public Service {
public:
    explicit Physics2D(World& world);
    ~Physics2D() override;

    Vec2 gravity{0, -9.81f};

    // The first collider that takes ray casts (triggers included) along the ray; a ray that
    // starts inside a collider hits it at distance 0. No hit for a zero direction or a
    // distance that is not positive.
    RaycastHit Raycast(Vec2 origin, Vec2 direction, float distance);
    // The collider containing the point (only pointer colliders with `pointerOnly`); of
    // several, the one added last.
    Collider* OverlapPoint(Vec2 world, bool pointerOnly = false);
    void AfterFixedStep() override;

private:
    friend class Collider;
    friend class Rigidbody2D;
    struct Impl;

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody2D& body);
    void Remove(Rigidbody2D& body);
    Vec2 BodyPosition(const Rigidbody2D& body) const;
    void SetBodyPosition(Rigidbody2D& body, Vec2 position);
    Vec2 BodyVelocity(const Rigidbody2D& body) const;
    void SetBodyVelocity(Rigidbody2D& body, Vec2 velocity);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
