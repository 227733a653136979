/*
 * Keeps a collider listed with Physics2D from creation until destruction.
 */
#include "engine/Collider.h"

#include "engine/Physics2D.h"
#include "engine/World.h"

namespace engine {

Collider::~Collider() { Unregister(); }

void Collider::OnCreate() {
    world().Get<Physics2D>().Add(*this);
    registered_ = true;
}

void Collider::OnDestroyed() { Unregister(); }

void Collider::Unregister() {
    if (!registered_) return;
    // Cleared first, so the destructor does nothing after OnDestroyed has already unregistered.
    registered_ = false;
    if (Physics2D* physics = world().Find<Physics2D>()) physics->Remove(*this);
}

}  // namespace engine
