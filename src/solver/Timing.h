#pragma once

#include <vector>

namespace Velloren::solver {

// How many frames the steps of a resolution take, and where a rising group stands in each of
// them, for frames of a fixed length. Worked out once from the board's rules the way the
// game's frame loop plays them: a slide step places the group before it adds the frame's
// time, and a wait of S seconds ends in the first frame at least S after its start (within
// the microsecond of rounding the game's clock forgives).
struct Timing {
    float frameSeconds = 0;
    // Frames from a rise's start to the frame whose slide step finds it arrived.
    int riseFrames = 0;
    // Frames from a row deletion's start to the row's removal, and from there to the end.
    int explodeFrames = 0;
    int shiftFrames = 0;

    static const Timing& Game();
    explicit Timing(float frameSeconds);

    // The frames a wait of `seconds` takes from the frame it starts in.
    int WaitFrames(double seconds) const { return WaitFrames(seconds, frameSeconds); }
    static int WaitFrames(double seconds, float frameSeconds);
    // The local row coordinate of a group rising from row `from`, after the j-th slide step
    // of its rise (j >= 1), exactly as the game's arithmetic gives it.
    float RisePosition(int from, int j) const;

private:
    // The time a slide has run before its j-th step, for the steps of one rise.
    std::vector<float> elapsed_;
};

}  // namespace Velloren::solver
