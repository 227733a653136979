#pragma once

#include <cstdint>

namespace engine {

// The clocks of the frame loop. Game time is scaled by `timeScale`; real time is not.
// Both advance once per frame, by the frame time the loop hands to World::RunFrame.
struct Time {
    float deltaTime = 0;          // game (scaled) seconds of this frame
    float unscaledDeltaTime = 0;  // real seconds of this frame
    double time = 0;              // game seconds since start, this frame included
    double unscaledTime = 0;      // real seconds since start, this frame included
    int64_t frameCount = 0;       // frames run so far, this one included

    float timeScale = 1;
    float fixedDeltaTime = 0.02f;  // game seconds per fixed step
    // A frame longer than this counts as this long, so a stall does not unleash a flood of
    // fixed steps.
    float maximumDeltaTime = 1.0f / 3.0f;
    // Frame-rate cap the front end paces to; 0 or less means uncapped.
    int targetFrameRate = 0;

    double realtimeSinceStartup() const { return unscaledTime; }
};

}  // namespace engine
