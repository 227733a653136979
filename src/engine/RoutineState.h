#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Object.h"

namespace engine {

class RoutineScheduler;

enum class WaitKind { None, Frame, GameSeconds, RealSeconds, Until, Routine };

// Book-keeping of one routine, shared by the scheduler and any RoutineHandle. It owns the
// coroutine frame: destroying the state destroys the frame.
struct RoutineState {
    std::coroutine_handle<> frame;
    RoutineScheduler* scheduler = nullptr;
    std::shared_ptr<LifeToken> owner;  // the object that runs the routine
    std::shared_ptr<LifeToken> bound;  // the object whose member function it is, if any

    WaitKind wait = WaitKind::None;
    int64_t suspendFrame = 0;
    double waitStart = 0;
    double waitSeconds = 0;
    std::function<bool()> until;
    std::weak_ptr<RoutineState> awaited;

    bool running = false;
    bool finished = false;
    bool cancelled = false;
    std::string failure;  // set when the routine threw

    RoutineState() = default;
    RoutineState(const RoutineState&) = delete;
    RoutineState& operator=(const RoutineState&) = delete;
    ~RoutineState() {
        if (frame) frame.destroy();
    }
};

}  // namespace engine
