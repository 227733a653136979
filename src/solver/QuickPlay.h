#pragma once

#include <cstddef>

#include "solver/Board.h"
#include "solver/Move.h"
#include "solver/PatientPlay.h"
#include "solver/Water.h"

namespace Velloren::solver {

// The water as a quick player meets it: one who presses the next group as soon as the board
// rests (in the frame after the resolution ends), drags it at the game's slide pace, lets go
// in the frame after the last slide arrives (as a runner script does), and never waits for
// the surface. The surface then lags behind
// its target, so where it stands depends on the time the moves took: it is carried as the
// number of climbs from the water's root (Water::Surface).
struct QuickWater {
    // Moves made (each raised the target) and the surface in the last frame before the
    // next press.
    int moves = 0;
    size_t climbs = 0;

    // The water a quick player starts from: at rest after `moves` moves, or standing where
    // it is when it was read from a scene (`standing`), climbing still.
    static QuickWater Start(const Water& water, int moves, bool standing);
    bool operator==(const QuickWater&) const = default;
};

// A move played by a quick player from a board at rest. The character is tested in every
// frame, from the press through the resolution to the frame before the next press.
class QuickPlay {
public:
    // Frames from the end of a resolution to the next press, past the frame after it: none.
    // The game takes a press from the frame after the one whose resolution ended.
    static constexpr int kPressAfterRest = 0;

    // Frames from the press to the frame before the release: the press, the pointer's move
    // and the slides (a press that slides nothing is released in the frame after it).
    static int DragFrames(const Move& move);

    // Plays a legal move on `board` from `before`; `after` is the water once the player could
    // press again.
    static MoveOutcome Play(Board& board, const Move& move, const Water& water, const QuickWater& before,
                            QuickWater& after);
};

}  // namespace Velloren::solver
