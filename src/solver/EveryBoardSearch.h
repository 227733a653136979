#pragma once

#include "solver/Board.h"
#include "solver/Solver.h"
#include "solver/Water.h"

namespace Velloren::solver {

class ColumnDistance;

// The breadth-first search that stores every board it meets, by the slides made to reach it
// (the first time is the time with the least water): the quickest way to a patient player's
// shortest win while the boards fit in a few tens of megabytes, as those of nearly every level
// do. `result` brings what the caller found before (the allowance). With `distance`, it looks
// only for a win of at most `bound` slides and expands no board whose columns' balance says it
// cannot win within them (BoundedSearch): with no such win it answers neither won nor given up.
SolveResult SearchEveryBoard(const Board& board, const Water& water, int movesMade, const SolveLimits& limits,
                             SolveResult result, ColumnDistance* distance = nullptr, int bound = 0);

}  // namespace Velloren::solver
