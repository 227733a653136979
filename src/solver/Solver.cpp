#include "solver/Solver.h"

#include <algorithm>

#include "solver/MoveRules.h"
#include "solver/PatientPlay.h"
#include "solver/StateSet.h"

namespace Velloren::solver {

namespace {

struct Node {
    uint32_t parent;
    Move move;
    int depth;
    // A release without a slide may change this board: such moves cost no water, so a win
    // found by a slide waits until the rest of its layer is tried for them.
    bool mayTap;
};

bool MayTap(const Board& board) {
    if (!MoveRules::Settled(board)) return true;
    for (int r = 1; r < board.RowCount(); ++r)
        for (int i = 0; i < board.rows[r].count; ++i)
            if (MoveRules::HasRoomAbove(board, r, i)) return true;
    return false;
}

std::vector<Move> Line(const std::vector<Node>& nodes, uint32_t last, const Move& final) {
    std::vector<Move> line{final};
    for (uint32_t i = last; i != 0; i = nodes[i].parent) line.push_back(nodes[i].move);
    std::reverse(line.begin(), line.end());
    return line;
}

}  // namespace

SolveResult Solver::Solve(const Board& board, const Water& water, int movesMade, const SolveLimits& limits) {
    SolveResult result;
    result.allowance = water.Allowance(board, movesMade);
    if (board.Empty()) {
        result.solvable = true;
        result.moves = 0;
        return result;
    }
    if (!water.AliveAtRest(board, movesMade)) return result;

    StateSet seen;
    std::vector<Node> nodes;
    StateSet::Key key;
    bool added = false;
    StateSet::Encode(board, key);
    seen.Insert(key, added);
    nodes.push_back({0, {}, 0, MayTap(board)});

    Board current(board.RowCount());
    Board next(board.RowCount());
    std::vector<Move> moves;
    // The layer of boards reached with `depth` moves; presses without a slide add to it.
    std::vector<uint32_t> layer{0};
    std::vector<uint32_t> following;
    for (int depth = 0; !layer.empty(); ++depth) {
        bool haveWin = false;
        std::vector<Move> win;
        following.clear();
        for (size_t at = 0; at < layer.size(); ++at) {
            uint32_t index = layer[at];
            // Reached for free from this layer after a slide had reached it: expanded here.
            if (nodes[index].depth != depth) continue;
            if (haveWin && !nodes[index].mayTap) continue;
            seen.Decode(index, current);
            MoveRules::Moves(current, moves);
            for (const Move& m : moves) {
                if (haveWin && m.Slides()) continue;
                next.rows = current.rows;
                MoveOutcome outcome = PatientPlay::Play(next, m, water, movesMade + depth);
                if (outcome.drowned) continue;
                if (outcome.won) {
                    if (!m.Slides()) {
                        result.solvable = true;
                        result.moves = depth;
                        result.solution = Line(nodes, index, m);
                        result.states = seen.size();
                        return result;
                    }
                    if (!haveWin) {
                        haveWin = true;
                        win = Line(nodes, index, m);
                    }
                    continue;
                }
                StateSet::Encode(next, key);
                uint32_t child = seen.Insert(key, added);
                if (!added) {
                    // A free move reaches, with this layer's water, a board first met one move later.
                    if (!m.Slides() && nodes[child].depth == depth + 1) {
                        nodes[child].parent = index;
                        nodes[child].move = m;
                        nodes[child].depth = depth;
                        layer.push_back(child);
                    }
                    continue;
                }
                nodes.push_back({index, m, depth + (m.Slides() ? 1 : 0), MayTap(next)});
                (m.Slides() ? following : layer).push_back(child);
                if (seen.size() > limits.maxStates) {
                    result.gaveUp = true;
                    result.states = seen.size();
                    return result;
                }
            }
        }
        if (haveWin) {
            result.solvable = true;
            result.moves = depth + 1;
            result.solution = std::move(win);
            result.states = seen.size();
            return result;
        }
        layer.swap(following);
    }
    result.states = seen.size();
    return result;
}

}  // namespace Velloren::solver
