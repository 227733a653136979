#include "engine/desktop/FrameDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"

namespace engine {

FrameDriver::FrameDriver(World& world, bool pauseWhenInactive)
    : world_(world), pauseWhenInactive_(pauseWhenInactive) {}

double FrameDriver::period() const {
    int cap = world_.time().targetFrameRate;
    return 1.0 / (cap > 0 ? static_cast<double>(cap) : fallbackRate_);
}

bool FrameDriver::Step(double now) {
    if (paused()) {
        fresh_ = true;
        return false;
    }
    const double p = period();
    double dt = fresh_ ? p : now - last_;
    // Timer and vsync jitter within a tenth of a period should not shake the animation.
    if (std::abs(dt - p) < 0.1 * p) dt = p;
    world_.RunFrame(static_cast<float>(std::max(dt, 0.0)));
    // A loop that fell more than a frame behind starts counting again from now rather than
    // racing to catch up.
    next_ = fresh_ || now - next_ > p ? now + p : next_ + p;
    last_ = now;
    fresh_ = false;
    return true;
}

double FrameDriver::TimeToNextFrame(double now) const { return fresh_ ? 0 : std::max(0.0, next_ - now); }

}  // namespace engine
