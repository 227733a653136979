#pragma once

#include <algorithm>
#include <vector>

#include "solver/MoveRules.h"
#include "solver/PatientPlay.h"
#include "solver/Solver.h"
#include "solver/StateSet.h"

namespace testsupport::reference {

using namespace Velloren;
using namespace Velloren::solver;

struct Node {
    uint32_t parent;
    uint16_t move;
    uint16_t depth;
    // Settled: a slide that floats nothing changes nothing but the slid group.
    bool quiet;
};

// Boards expanded between looks at the stop flag: a few hundred microseconds of search.
inline constexpr size_t kStopCheckInterval = 256;

inline uint16_t Pack(const Move& m) { return static_cast<uint16_t>(m.row | (m.from << 5) | (m.to << 8)); }
inline Move Unpack(uint16_t v) { return {v & 31, (v >> 5) & 7, (v >> 8) & 7}; }

inline bool MayTap(const Board& board) {
    if (!MoveRules::Settled(board)) return true;
    for (int r = 1; r < board.RowCount(); ++r)
        for (int i = 0; i < board.rows[r].count; ++i)
            if (MoveRules::HasRoomAbove(board, r, i)) return true;
    return false;
}

inline std::vector<Move> Line(const std::vector<Node>& nodes, uint32_t last, const Move& final) {
    std::vector<Move> line{final};
    for (uint32_t i = last; i != 0; i = nodes[i].parent) line.push_back(Unpack(nodes[i].move));
    std::reverse(line.begin(), line.end());
    return line;
}

// Whether sliding the group at `index` of `row` to `column` on a settled board moves
// anything else when released: the group rises at its new place, or a group below gains
// room in the cells it left.
inline bool SlideFloats(const Board& board, int row, int index, int column) {
    const Row& own = board.rows[row];
    const Group& g = own.groups[index];
    Group moved = g;
    moved.column = static_cast<int8_t>(column);
    uint8_t now = moved.Cells();
    if (row > 0 && !(now & board.rows[row - 1].Cells())) return true;
    if (row + 1 >= board.RowCount()) return false;
    uint8_t left = static_cast<uint8_t>(g.Cells() & ~now);
    uint8_t after = static_cast<uint8_t>((own.Cells() & ~g.Cells()) | now);
    const Row& below = board.rows[row + 1];
    for (int i = 0; i < below.count; ++i) {
        const Group& h = below.groups[i];
        if (!h.marked && (h.Cells() & left) && !(h.Cells() & after)) return true;
    }
    return false;
}

// The breadth-first search the solver shipped with before it learned any shortcut, kept as it
// was so that the solver's answers can be held against it on boards it decides.
inline SolveResult Solve(const Board& board, const Water& water, int movesMade = 0,
                         const SolveLimits& limits = {}) {
    SolveResult result;
    result.allowance = water.Allowance(board, movesMade);
    if (board.Empty()) {
        result.solvable = true;
        result.moves = 0;
        return result;
    }
    if (!water.AliveAtRest(board, movesMade) || board.RowCount() > StateSet::kMaxRows) return result;
    // Slides and rises keep every block and a clear removes a full row, exactly a row's width
    // of blocks: a count that is not a multiple of it never reaches zero.
    static_assert(BoardRules::kFullRowAbove + 1 == BoardRules::kColumns);
    if (board.Blocks() % BoardRules::kColumns != 0) return result;

    StateSet seen;
    std::vector<Node> nodes;
    StateSet::Key key;
    StateSet::Key parentKey;
    bool added = false;
    StateSet::Encode(board, key);
    seen.Insert(key, added);
    nodes.push_back({0, 0, 0, MoveRules::Settled(board)});

    Board current(board.RowCount());
    Board next(board.RowCount());
    std::vector<uint16_t> rowStarts(static_cast<size_t>(board.RowCount()));
    std::vector<Move> moves;
    std::vector<int> groupIndexes;
    // The layer of boards reached with `depth` moves; presses without a slide add to it.
    std::vector<uint32_t> layer{0};
    std::vector<uint32_t> following;
    size_t expanded = 0;
    auto finish = [&](bool solvable, int moves, std::vector<Move> line) {
        result.solvable = solvable;
        result.moves = moves;
        result.solution = std::move(line);
        result.states = seen.size();
        return result;
    };
    for (int depth = 0; !layer.empty(); ++depth) {
        bool haveWin = false;
        std::vector<Move> win;
        following.clear();
        for (size_t at = 0; at < layer.size(); ++at) {
            uint32_t index = layer[at];
            // Reached for free from this layer after a slide had reached it: expanded here.
            if (nodes[index].depth != depth) continue;
            if (limits.stop && (++expanded % kStopCheckInterval) == 0 &&
                limits.stop->load(std::memory_order_relaxed)) {
                result.gaveUp = true;
                result.states = seen.size();
                return result;
            }
            seen.Decode(index, current, rowStarts.data());
            // Once a win is in hand only a free move can beat it.
            if (haveWin && !MayTap(current)) continue;
            bool quiet = nodes[index].quiet;
            int made = movesMade + depth;
            int lowest = current.LowestPopulatedRow();
            // A slide that floats nothing leaves the lowest row where it is.
            bool slideLives = !water.Drowns(static_cast<float>(lowest), water.Settled(made + 1));
            if (quiet) seen.KeyOf(index, parentKey);
            MoveRules::Moves(current, moves, &groupIndexes);
            for (size_t k = 0; k < moves.size(); ++k) {
                const Move& m = moves[k];
                if (haveWin && m.Slides()) continue;
                uint32_t child = 0;
                int groupIndex = groupIndexes[k];
                if (quiet && m.Slides() && !SlideFloats(current, m.row, groupIndex, m.to)) {
                    if (!slideLives) continue;
                    key = parentKey;
                    // The key's layout is the set's: only the patch of the slid group is asked of it.
                    StateSet::Slide(key, rowStarts[m.row], groupIndex, current.rows[m.row].groups[groupIndex],
                                    m.to);
                } else {
                    next.rows = current.rows;
                    MoveOutcome outcome = PatientPlay::Play(next, m, water, made);
                    if (outcome.drowned) continue;
                    if (outcome.won) {
                        if (!m.Slides()) return finish(true, depth, Line(nodes, index, m));
                        if (!haveWin) {
                            haveWin = true;
                            win = Line(nodes, index, m);
                        }
                        continue;
                    }
                    StateSet::Encode(next, key);
                    // A resolution ends only once a pass floats nothing and no row is full.
                }
                child = seen.Insert(key, added);
                if (!added) {
                    // A free move reaches, with this layer's water, a board first met one move later.
                    if (!m.Slides() && nodes[child].depth == depth + 1) {
                        nodes[child].parent = index;
                        nodes[child].move = Pack(m);
                        nodes[child].depth = static_cast<uint16_t>(depth);
                        layer.push_back(child);
                    }
                    continue;
                }
                nodes.push_back({index, Pack(m), static_cast<uint16_t>(depth + (m.Slides() ? 1 : 0)), true});
                (m.Slides() ? following : layer).push_back(child);
                if (seen.size() > limits.maxStates) {
                    result.gaveUp = true;
                    result.states = seen.size();
                    return result;
                }
            }
        }
        if (haveWin) return finish(true, depth + 1, std::move(win));
        layer.swap(following);
    }
    result.states = seen.size();
    return result;
}

}  // namespace testsupport::reference
