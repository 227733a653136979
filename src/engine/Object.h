#pragma once

#include <memory>

namespace engine {

// Shared between an object and every reference to it. The object clears `target` in its
// destructor, so a reference held anywhere tests as none from then on instead of dangling.
struct LifeToken {
    class Object* target = nullptr;
};

// Base of everything a weak reference can point at: scene objects and components.
class Object {
public:
    Object() : life_(std::make_shared<LifeToken>(LifeToken{this})) {}
    virtual ~Object() { life_->target = nullptr; }

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

private:
    std::shared_ptr<LifeToken> life_;
};

}  // namespace engine
