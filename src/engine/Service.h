#pragma once

namespace engine {

class World;

// A platform service of the world (physics, input, sound, ...). Services live as long as
// the world, so they keep their state across scene loads. The frame loop calls the phase
// hooks of every service in the order the services were made.
class Service {
public:
    explicit Service(World& world) : world_(world) {}
    virtual ~Service() = default;
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    World& world() const { return world_; }

    // After the first-frame hooks, before the fixed steps: input and pointer handlers.
    virtual void OnPointerPhase() {}
    // Around the components' fixed steps.
    virtual void BeforeFixedStep() {}
    virtual void AfterFixedStep() {}
    // After delayed calls, before destruction is flushed.
    virtual void OnLateFrame() {}

private:
    World& world_;
};

}  // namespace engine
