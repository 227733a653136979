#pragma once

#include <memory>

#include "engine/Routine.h"

namespace engine {

// A weak handle to a started routine. `co_await handle` inside another routine waits until
// this one has ended (finished, stopped, or ended with its object).
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}

    bool IsRunning() const {
        auto s = state_.lock();
        return s && !s->finished && !s->cancelled;
    }

    bool await_ready() const { return !IsRunning(); }
    void await_suspend(RoutineFrame waiter) const;
    void await_resume() const {}

    const std::weak_ptr<RoutineState>& state() const { return state_; }

private:
    std::weak_ptr<RoutineState> state_;
};

}  // namespace engine
