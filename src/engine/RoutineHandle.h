#pragma once

#include <memory>

#include "engine/Routine.h"

namespace engine {

class RoutineHandle;

// Waits for a routine to end. Holds the handle by pointer so that it has no destructor (see
// WaitUntil).
class RoutineAwaiter {
public:
    explicit RoutineAwaiter(const RoutineHandle& handle) : handle_(&handle) {}
    bool await_ready() const;
    void await_suspend(RoutineFrame waiter) const;
    void await_resume() const {}

private:
    const RoutineHandle* handle_;
};

// A weak handle to a started routine. `co_await handle` inside another routine waits until
// this one has ended (finished, stopped, or ended with its object). Only a named handle can be
// awaited: `auto h = StartRoutine(...); co_await h;`.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}

    bool IsRunning() const {
        auto s = state_.lock();
        return s && !s->finished && !s->cancelled;
    }

    RoutineAwaiter operator co_await() const& { return RoutineAwaiter(*this); }
    RoutineAwaiter operator co_await() const&& = delete;

    const std::weak_ptr<RoutineState>& state() const { return state_; }

private:
    std::weak_ptr<RoutineState> state_;
};

inline bool RoutineAwaiter::await_ready() const { return !handle_->IsRunning(); }

}  // namespace engine
