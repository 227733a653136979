#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "engine/Object.h"
#include "engine/RoutineState.h"

namespace engine {

// The return type of a routine: a coroutine that suspends on the waits of Waits.h and is
// resumed by the frame loop. Nothing runs until it is started (Component::StartRoutine);
// its first step then runs inside that call.
//
// A routine that is a member function of a scene object or component is bound to it: it
// ends when that object is destroyed, as well as when the object that runs it goes.
class Routine {
public:
    struct promise_type {
        promise_type() { Init(); }
        template <class Self, class... Args>
        explicit promise_type(Self& self, Args&...) {
            Init();
            if constexpr (std::is_base_of_v<Object, std::remove_cvref_t<Self>>)
                state->bound = self.lifeToken();
        }

        Routine get_return_object() {
            state->frame = std::coroutine_handle<promise_type>::from_promise(*this);
            return Routine(std::move(keep));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {
            try {
                throw;
            } catch (const std::exception& e) {
                state->failure = e.what();
            } catch (...) {
                state->failure = "unknown exception";
            }
        }

        RoutineState* state = nullptr;

    private:
        void Init() {
            keep = std::make_shared<RoutineState>();
            state = keep.get();
        }
        // Handed to the Routine object; the promise keeps only the raw pointer, since the
        // state owns the frame that owns this promise.
        std::shared_ptr<RoutineState> keep;
    };

    Routine(Routine&&) noexcept = default;
    Routine& operator=(Routine&&) noexcept = default;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    std::shared_ptr<RoutineState> Release() { return std::move(state_); }

private:
    explicit Routine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    std::shared_ptr<RoutineState> state_;
};

using RoutineFrame = std::coroutine_handle<Routine::promise_type>;

}  // namespace engine
