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

// Until the condition holds. Bind the lambda to a named local before awaiting it: g++ 12
// destroys a capturing temporary lambda inside a co_await expression twice.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return false; }
    void await_suspend(RoutineFrame h) const;
    void await_resume() const {}
};

// One frame.
struct NextFrame {
    bool await_ready() const { return false; }
    void await_suspend(RoutineFrame h) const;
    void await_resume() const {}
};

}  // namespace engine
