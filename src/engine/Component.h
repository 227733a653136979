#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/RoutineHandle.h"

namespace engine {

class Assets;
class Collider;
class Control;
class GameObject;
class Log;
class Random;
class Store;
class World;
struct Time;

// A piece of behaviour on a scene object. The frame loop calls the hooks below in a fixed
// order (see World::RunFrame); a component only gets them while it is enabled and its
// object is active in the hierarchy, except OnCreate and OnDestroyed.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *object_; }
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool isActiveAndEnabled() const;

    // Hooks.
    // When the component is made, or its scene is loaded: after the whole scene or template
    // it belongs to has been built, so references set by the builder are in place. For an
    // object made inactive, when it is first activated.
    virtual void OnCreate() {}
    // On the first frame after creation, before the first OnFrame.
    virtual void OnFirstFrame() {}
    // The frame loop calls these only on components whose type declares its own (see
    // GameObject::AddComponent).
    virtual void OnFrame() {}
    virtual void OnFixedStep() {}
    virtual void OnDestroyed() {}

    // Pointer handlers, for objects with a collider or a screen-space control.
    virtual void OnPointerPressed() {}
    virtual void OnPointerHeld() {}  // every frame while the pointer, pressed here, stays down
    virtual void OnPointerEntered() {}
    virtual void OnPointerReleased() {}  // the pointer pressed here goes up, wherever it is
    virtual void OnPointerClicked() {}   // ... and goes up over this same object
    // A collider of this object starts touching a trigger collider, or is one and is entered.
    virtual void OnTriggerEntered(Collider& /*other*/) {}
    // A tool (an inspector, a test) changed some of this component's values by hand. The frame
    // loop never calls it.
    virtual void OnValuesEdited() {}
    // The player asks to leave the program (closes the window, presses Escape). Return false
    // to keep it running, say to ask the player something first; World::Quit then ends it.
    virtual bool OnQuitRequested() { return true; }

    // This component as a screen-space control, nullptr for any other: the UI asks every
    // component of its objects each frame, and this costs less than a cast.
    virtual Control* AsControl() { return nullptr; }

    // Routines run on this component's object: they end when the object is destroyed or
    // deactivated, not when this component is disabled.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);

    // Calls the operation named `operation` on this component after `seconds` of game time.
    void CallLater(std::string operation, float seconds);
    // Runs a bound operation by name; false when there is none.
    bool CallOperation(std::string_view name);
    bool HasOperation(std::string_view name) const;

    Log& log() const;
    const Time& time() const;
    Random& random() const;
    Store& store() const;
    Assets& assets() const;

protected:
    Component() = default;
    // Makes an operation callable by name: from delayed calls, buttons and scripts.
    void BindOperation(std::string name, std::function<void()> operation);

private:
    friend class GameObject;
    friend class World;

    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool dying_ = false;
    bool noFrameHook_ = false;
    bool noFixedStepHook_ = false;
    uint64_t serial_ = 0;  // the order it was added in, among all the world's components
    size_t slot_ = 0;      // where it stands in the world's list of components
    std::vector<std::pair<std::string, std::function<void()>>> operations_;
};

}  // namespace engine
