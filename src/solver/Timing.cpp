#include "solver/Timing.h"

#include <cmath>

#include "rules/BoardRules.h"

namespace Velloren::solver {

namespace {

// The game's clock forgives this much rounding when it tests whether a wait is over.
constexpr double kClockTolerance = 1e-6;

}  // namespace

const Timing& Timing::Game() {
    static const Timing timing(BoardRules::kFrameSeconds);
    return timing;
}

Timing::Timing(float frame) : frameSeconds(frame) {
    // The steps of a rise until it is sure to have arrived: a slide never takes longer than
    // its duration plus a step.
    float sum = 0;
    elapsed_.push_back(0);
    while (sum < BoardRules::kSlideSeconds + frameSeconds && elapsed_.size() < 1000) {
        sum += frameSeconds;
        elapsed_.push_back(sum);
    }
    // A rise from row 1 to row 0: step until a step finds the group within arrival distance.
    float position = 1;
    for (int j = 1; j < 1000; ++j) {
        if (std::fabs(0.0f - position) <= BoardRules::kArrivedDistance) {
            riseFrames = j;
            break;
        }
        position = RisePosition(1, j);
    }
    explodeFrames = WaitFrames(BoardRules::kExplodeSeconds);
    shiftFrames = WaitFrames(BoardRules::kShiftSeconds);
}

int Timing::WaitFrames(double seconds, float frameSeconds) {
    double elapsed = 0;
    int frames = 0;
    do {
        elapsed += static_cast<double>(frameSeconds);
        ++frames;
    } while (elapsed < seconds - kClockTolerance && frames < 1000000);
    return frames;
}

float Timing::RisePosition(int from, int j) const {
    // The step places the group by the time elapsed before it: the sum of j - 1 frames.
    float start = static_cast<float>(from);
    if (j < 1) return start;
    if (static_cast<size_t>(j - 1) >= elapsed_.size()) return start - 1.0f;
    float step = elapsed_[static_cast<size_t>(j - 1)] / BoardRules::kSlideSeconds;
    // One row up is a distance of exactly 1.
    if (1.0f <= step) return start - 1.0f;
    return start + -step;
}

}  // namespace Velloren::solver
