#pragma once

#include <optional>
#include <string>
#include <vector>

#include "solver/Board.h"
#include "solver/Move.h"
#include "solver/Solver.h"
#include "solver/Water.h"

namespace Velloren::solver {

// What a level asks of a player, as the level checks report it.
struct LevelReport {
    SolveResult solve;
    // A search of the level or of one of its first moves met more boards than its limit.
    bool gaveUp = false;
    // Distinct first moves (moves from the start that change the board).
    int firstMoves = 0;
    // Of those, the ones after which the level can still be won in time.
    int winningFirstMoves = 0;
    // Along the shortest win: the fewest needless moves the water still allows at any point
    // before its last move (the allowance where the line runs tightest), and the moves of it
    // that clear nothing (slides that set a later clear up).
    int slack = 0;
    int setups = 0;
    // First moves that clear a row at once yet leave a level that can no longer be won in
    // time: the tempting wrong moves.
    int tempting = 0;
    // The obvious move: of the first moves that clear the most rows at once, the first in
    // reading order (top row first, then leftmost group, then the nearer target). None when
    // no first move clears a row.
    std::optional<Move> obvious;
    int obviousClears = 0;
    // The fewest moves that win after the obvious move, counting it; -1 when it loses.
    int obviousMoves = -1;
    // Needless moves (none clears a row) after which a character has drowned; empty when no
    // such sequence was found.
    std::vector<Move> drownLine;

    // The obvious move starts a shortest winning sequence.
    bool ObviousIsBest() const { return obvious && solve.solvable && obviousMoves == solve.moves; }
    // The share of first moves that still win, 1 when there is none.
    double WinningShare() const { return firstMoves > 0 ? double(winningFirstMoves) / firstMoves : 1.0; }
    // How hard the level is, for the curve: the moves of its shortest win, the breath it spends
    // of what the water allows at the start, the setups it needs, the first moves that lose
    // and the tempting ones among them. Every term grows as a level gets harder.
    double Difficulty() const;
};

class LevelCheck {
public:
    // Why a board that MoveRules::Settled refuses is no level.
    static constexpr const char* kNotSettled =
        "not settled: a group has room to rise or a row is full before any move";

    static LevelReport Analyse(const Board& board, const Water& water, const SolveLimits& limits = {});
    // Needless moves from `board` that drown a character; empty when none do.
    static std::vector<Move> FindDrownLine(const Board& board, const Water& water);
    // "r2 3>5": the move of the group at row 2, column 3, to column 5.
    static std::string Describe(const Move& move);
};

}  // namespace Velloren::solver
