#pragma once

#include <cstddef>
#include <vector>

#include "solver/Board.h"
#include "solver/Move.h"
#include "solver/Water.h"

namespace Velloren::solver {

struct SolveLimits {
    // Past this many distinct boards the search gives up.
    size_t maxStates = 3'000'000;
};

struct SolveResult {
    // A winning sequence exists within the water's allowance (false also when it gave up).
    bool solvable = false;
    // The search met more boards than its limit allows before it could answer.
    bool gaveUp = false;
    // Moves of the shortest winning sequence that raise the water (presses and releases
    // without a slide are free); -1 without one.
    int moves = -1;
    // Moves that clear nothing the water allows from the board searched.
    int allowance = 0;
    // Distinct boards met.
    size_t states = 0;
    std::vector<Move> solution;
};

// Finds a shortest winning sequence for a patient player, or proves there is none: a
// breadth-first search over boards by the number of moves made, each board met once (the
// first time is the time with the least water).
class Solver {
public:
    // Searches from `board`, on which `movesMade` moves of `water` have been made.
    static SolveResult Solve(const Board& board, const Water& water, int movesMade = 0,
                             const SolveLimits& limits = {});
};

}  // namespace Velloren::solver
