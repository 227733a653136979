#pragma once

#include "solver/Board.h"
#include "solver/MoveRules.h"

namespace Velloren::solver {

class Timeline;

// The release's resolution, step by step as the game's routine takes it, with the frame each
// step happens in (frame 0 is the release; the routine first looks at the group in frame 1).
// A search plays tens of millions of these, most with nobody watching their frames, so the
// steps look only at rows where something can have changed: rows under the lowest populated
// one stay empty, and a settling pass after the first looks only at rows next to a change.
class Resolution {
public:
    // Resolves the release of the group at `index` of `row`, already slid; with a timeline
    // (started on the board), records what the characters see frame by frame.
    static Resolved Run(Board& board, int row, int index, Timeline* timeline);
};

}  // namespace Velloren::solver
