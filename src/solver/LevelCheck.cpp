/*
 * Rates a board by solving it, replaying the shortest win for its tightest moment, then solving
 * again after its distinct first moves. A separate depth-first search looks for moves that clear
 * nothing and end in a drowning. The water itself stays constant: callers pass the number of
 * slides made so far, so that count must stay in step with the board.
 */
#include "solver/LevelCheck.h"

#include <algorithm>

#include "solver/MoveRules.h"
#include "solver/PatientPlay.h"
#include "solver/StateSet.h"

namespace Velloren::solver {

namespace {

// Depth-first over moves that clear nothing, each board once, until a move drowns.
bool Drown(const Board& board, const Water& water, int moves, int depthLeft, StateSet& seen,
           std::vector<Move>& line) {
    if (depthLeft <= 0) return false;
    std::vector<Move> candidates;
    MoveRules::Moves(board, candidates);
    StateSet::Key key;
    for (const Move& m : candidates) {
        // The recursion adds one to `moves` for whatever it follows, so only real slides may get
        // through.
        if (!m.Slides()) continue;
        Board next = board;
        MoveOutcome outcome = PatientPlay::Play(next, m, water, moves);
        if (outcome.cleared > 0 || outcome.won) continue;
        line.push_back(m);
        // Returns without popping, so `line` keeps the whole sequence, drowning move included.
        if (outcome.drowned) return true;
        StateSet::Encode(next, key);
        bool added = false;
        seen.Insert(key, added);
        if (added && Drown(next, water, moves + 1, depthLeft - 1, seen, line)) return true;
        line.pop_back();
    }
    return false;
}

}  // namespace

std::vector<Move> LevelCheck::FindDrownLine(const Board& board, const Water& water) {
    std::vector<Move> line;
    StateSet seen;
    // Each needless move costs a unit of water and the lowest row can rise at most once per
    // row, so a line that drowns at all drowns within this many moves.
    int depth = water.Allowance(board, 0) + board.RowCount() + 1;
    // With an allowance of 3 on six rows, the search goes at most 10 moves deep.
    if (!Drown(board, water, 0, depth, seen, line)) line.clear();
    return line;
}

double LevelReport::Difficulty() const {
    if (!solve.solvable) return 0;
    // Five moves, allowance 4, slack 2, one setup, 3 of 4 first moves winning and one tempting: 5
    // + 3 + 1 + 1.5 + 0.5 = 11.
    return solve.moves + 1.5 * (solve.allowance - slack) + setups + 6.0 * (1.0 - WinningShare()) +
           0.5 * tempting;
}

LevelReport LevelCheck::Analyse(const Board& board, const Water& water, const SolveLimits& limits) {
    LevelReport report;
    report.solve = Solver::Solve(board, water, 0, limits);
    report.gaveUp = report.solve.gaveUp;
    if (report.solve.solvable) {
        Board along = board;
        int made = 0;
        // Starting from the allowance keeps `allowance - slack` from going negative, and is the
        // answer for a one-move win, where the loop never runs.
        report.slack = report.solve.allowance;
        for (size_t i = 0; i + 1 < report.solve.solution.size(); ++i) {
            const Move& m = report.solve.solution[i];
            MoveOutcome outcome = PatientPlay::Play(along, m, water, made);
            // Play takes the count before the move, Allowance the count after it.
            if (m.Slides()) ++made;
            if (m.Slides() && outcome.cleared == 0) ++report.setups;
            report.slack = std::min(report.slack, water.Allowance(along, made));
        }
    }
    std::vector<Move> first;
    MoveRules::Moves(board, first);
    StateSet seen;
    StateSet::Key key;
    for (const Move& m : first) {
        Board next = board;
        MoveOutcome outcome = PatientPlay::Play(next, m, water, 0);
        StateSet::Encode(next, key);
        bool added = false;
        seen.Insert(key, added);
        if (!added || (next.SameAs(board, false))) continue;
        ++report.firstMoves;
        // Stays -1 after a drowning or a search that found no win, even one that gave up.
        int after = -1;
        if (outcome.won)
            after = 1;
        else if (!outcome.drowned) {
            SolveResult rest = Solver::Solve(next, water, m.Slides() ? 1 : 0, limits);
            if (rest.solvable) after = rest.moves + (m.Slides() ? 1 : 0);
            report.gaveUp = report.gaveUp || rest.gaveUp;
        }
        if (after >= 0) ++report.winningFirstMoves;
        if (outcome.cleared == 0) continue;
        if (after < 0) ++report.tempting;
        // Strictly greater, so the earliest wins a tie: clears of 1, 2 and 2 pick the second.
        if (outcome.cleared > report.obviousClears) {
            report.obvious = m;
            report.obviousClears = outcome.cleared;
            report.obviousMoves = after;
        }
    }
    report.drownLine = FindDrownLine(board, water);
    return report;
}

std::string LevelCheck::Describe(const Move& m) {
    return "r" + std::to_string(m.row) + " " + std::to_string(m.from) + ">" + std::to_string(m.to);
}

}  // namespace Velloren::solver
