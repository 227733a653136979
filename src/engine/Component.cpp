/*
 * Links a component to its object's world: routines, delayed calls and services are all reached
 * through object_, so none of this works before the component has an object. Operations are a
 * small list of named functions, searched in order by CallOperation.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

World& Component::world() const { return object_->world(); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    // Only the object's state counts; a disabled component on an active object can still start
    // routines. The refusal returns an empty handle.
    if (!object_->activeInHierarchy()) {
        log().Error("routine not started: object " + object_->name() + " is inactive");
        return {};
    }
    return world().routines().Start(std::move(routine), *object_);
}

void Component::StopRoutine(const RoutineHandle& handle) { world().routines().Stop(handle); }

void Component::CallLater(std::string operation, float seconds) {
    world().ScheduleCall(*this, std::move(operation), seconds);
}

void Component::BindOperation(std::string name, std::function<void()> operation) {
    // Rebinding a name replaces its function in place, so each name occurs once and the first
    // match is the only one.
    for (auto& op : operations_)
        if (op.first == name) {
            op.second = std::move(operation);
            return;
        }
    operations_.emplace_back(std::move(name), std::move(operation));
}

bool Component::HasOperation(std::string_view name) const {
    for (auto& op : operations_)
        if (op.first == name) return true;
    return false;
}

bool Component::CallOperation(std::string_view name) {
    for (auto& op : operations_)
        if (op.first == name) {
            // Copy: the operation may rebind or destroy things.
            auto fn = op.second;
            fn();
            // Returns without touching operations_ again, since the call may have changed the
            // list.
            return true;
        }
    log().Error("no operation " + std::string(name) + " on " + object_->name());
    return false;
}

Log& Component::log() const { return world().log(); }
const Time& Component::time() const { return world().time(); }
Random& Component::random() const { return world().random(); }
Store& Component::store() const { return world().store(); }
Assets& Component::assets() const { return world().assets(); }

}  // namespace engine
