#pragma once

#include <functional>

#include "engine/Routine.h"

namespace engine {

// What a routine can wait for. Each resumes the routine in a later frame, in the routine
// phase that follows the per-frame steps; a wait is tested once per frame.

// Seconds of game (scaled) time.
struct WaitSeconds {
    double seconds;
    bool await_ready() const { return false; }
    void await_suspend(RoutineFrame h) const;
    void await_resume() const {}
};

// Seconds of real (unscaled) time.
struct WaitRealSeconds {
    double seconds;
    bool await_ready() const { return false; }
    void await_suspend(RoutineFrame h) const;
    void await_resume() const {}
};

// Until the condition holds. The condition is a named callable that outlives the wait
// (a local of the routine): `auto ready = [&] { ... }; co_await WaitUntil(ready);`. It is held
// by pointer because g++ 12 destroys a temporary with a destructor inside a co_await
// expression twice, so every awaitable here is trivially destructible.
template <class F>
struct WaitUntil {
    explicit WaitUntil(F& condition) : condition_(&condition) {}
    bool await_ready() const { return false; }
    void await_suspend(RoutineFrame h) const {
        F* c = condition_;
        SuspendUntil(h, [c] { return static_cast<bool>((*c)()); });
    }
    void await_resume() const {}

private:
    F* condition_;
};

void SuspendUntil(RoutineFrame h, std::function<bool()> condition);

// One frame.
struct NextFrame {
    bool await_ready() const { return false; }
    void await_suspend(RoutineFrame h) const;
    void await_resume() const {}
};

}  // namespace engine
