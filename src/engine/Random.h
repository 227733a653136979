#pragma once

#include <cstdint>
#include <random>

#include "engine/Math.h"

namespace engine {

// The one shared random generator. Draws are defined here, not by the standard library's
// distributions, so a seed gives the same game on every platform.
class Random {
public:
    explicit Random(uint32_t seed = 5489u) : gen_(seed) {}

    void Seed(uint32_t seed) { gen_.seed(seed); }

    // An integer from `min` up to but not including `max`; `min` when the range is empty.
    int Range(int min, int max);
    // A float from `min` to `max`, both ends included.
    float Range(float min, float max);
    // A float from 0 to 1, both ends included.
    float Value();
    // A point drawn uniformly from inside the unit sphere.
    Vec3 InsideUnitSphere();

private:
    std::mt19937 gen_;
};

}  // namespace engine
