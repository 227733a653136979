/*
 * Connects a component to the physics simulation. While registered, position and velocity are read
 * from and written to the simulated body; otherwise they fall back to the game object and a stored
 * velocity. Registration starts in OnCreate and ends at whichever comes first, OnDestroyed or the
 * destructor.
 */
#include "engine/Rigidbody2D.h"

#include "engine/Physics2D.h"
#include "engine/World.h"

namespace engine {

Rigidbody2D::~Rigidbody2D() { Unregister(); }

void Rigidbody2D::OnCreate() {
    world().Get<Physics2D>().Add(*this);
    registered_ = true;
}

void Rigidbody2D::OnDestroyed() { Unregister(); }

void Rigidbody2D::Unregister() {
    if (!registered_) return;
    // Cleared first, so the destructor's call after OnDestroyed returns early without reaching for
    // the world again.
    registered_ = false;
    if (Physics2D* physics = world().Find<Physics2D>()) physics->Remove(*this);
}

Vec2 Rigidbody2D::position() const {
    if (registered_)
        if (Physics2D* physics = world().Find<Physics2D>()) return physics->BodyPosition(*this);
    return gameObject().position().xy();
}

void Rigidbody2D::SetPosition(Vec2 world) {
    if (registered_)
        if (Physics2D* physics = this->world().Find<Physics2D>()) {
            physics->SetBodyPosition(*this, world);
            return;
        }
    // A 2D position has no depth, so the object's own z is carried over.
    Vec3 p = gameObject().position();
    gameObject().SetPosition({world.x, world.y, p.z});
}

Vec2 Rigidbody2D::velocity() const {
    if (registered_)
        if (Physics2D* physics = world().Find<Physics2D>()) return physics->BodyVelocity(*this);
    return velocity_;
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    velocity_ = velocity;
    if (registered_)
        if (Physics2D* physics = world().Find<Physics2D>()) physics->SetBodyVelocity(*this, velocity);
}

}  // namespace engine
