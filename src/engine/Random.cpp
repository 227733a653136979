/*
 * Builds ranges and points from raw 32-bit draws of gen_, so call order affects later results.
 */
#include "engine/Random.h"

namespace engine {

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened before subtracting, because max - min can overflow int, as from -2000000000 to
    // 2000000000.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection sampling keeps every value equally likely.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do {
        r = gen_();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::Value() {
    // Dividing by 2^32 - 1 puts both 0 and 1 in reach.
    return static_cast<float>(static_cast<double>(gen_()) / 4294967295.0);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

Vec3 Random::InsideUnitSphere() {
    // About half the cube's points fall inside the sphere, so the number of draws used varies.
    for (;;) {
        Vec3 p{Value() * 2 - 1, Value() * 2 - 1, Value() * 2 - 1};
        if (Vec3::Dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace engine
