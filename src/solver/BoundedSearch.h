#pragma once

#include "solver/Board.h"
#include "solver/Solver.h"
#include "solver/Water.h"

namespace Velloren::solver {

// The patient player's shortest win found the way the plain breadth-first search finds it,
// with far fewer boards on dense tall boards: a depth-first probe, clearing moves first,
// finds some win of U moves; then the breadth-first search, in the plain search's order,
// looks for one of at most U - 1 moves, and expands no board whose lower bound on the slides
// still needed (ColumnDistance) says it cannot win within that. The bound never
// overestimates, so every board on a win of at most U - 1 moves is expanded as the plain
// search would expand it: the first win met is the plain search's minimum, and none met
// proves U is.
class BoundedSearch {
public:
    // As Solver::Solve searches from `board` after `movesMade` moves of `water`; `result`
    // brings what the caller has already found (the allowance). Gives up past `limits`
    // (boards, storage, the stop flag) like the plain search, counting the probe's boards too.
    static SolveResult Solve(const Board& board, const Water& water, int movesMade, const SolveLimits& limits,
                             SolveResult result);
};

}  // namespace Velloren::solver
