#pragma once

#include <concepts>

#include "engine/World.h"

namespace testsupport {

// Runs `frame` until `done` holds, at most `maxFrames` times; whether `done` came true. Tests
// wait on the game through it with a bound well past what the wait takes, so that a condition
// that never comes true fails the test where it waits, with its own message, instead of
// spinning until the test's time limit kills it.
template <std::invocable Frame, class Done>
[[nodiscard]] bool RunFramesUntil(Frame&& frame, Done&& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        frame();
    }
    return done();
}

// The same with the world's own frames, of `frameSeconds` each.
template <class Done>
[[nodiscard]] bool RunFramesUntil(engine::World& world, Done&& done, int maxFrames,
                                  float frameSeconds = 1.0f / 60.0f) {
    return RunFramesUntil([&] { world.RunFrame(frameSeconds); }, done, maxFrames);
}

}  // namespace testsupport
