#pragma once

#include <memory>

namespace engine {

// Shared between an object and every reference to it. The object clears `target` in its
// destructor, so a reference held anywhere tests as none from then on instead of dangling.
struct LifeToken {
    class Object* target = nullptr;
};

// Base of everything a weak reference can point at: scene objects and components.
//
// The token is made when first asked for: most of a scene's objects are never referred to,
// and a token each, made and freed at every level start, cost a good part of the start. An
// object belongs to the thread of its world, and so does its token.
class Object {
public:
    Object() = default;
    virtual ~Object() {
        if (life_) life_->target = nullptr;
    }

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& lifeToken() const {
        if (!life_) life_ = std::make_shared<LifeToken>(LifeToken{const_cast<Object*>(this)});
        return life_;
    }
    // Whether anything has referred to the object yet (nothing refers to one without a token).
    bool referred() const { return life_ != nullptr; }

private:
    mutable std::shared_ptr<LifeToken> life_;
};

}  // namespace engine
