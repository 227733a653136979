#include "solver/Solver.h"

#include <algorithm>

#include "solver/MoveRules.h"
#include "solver/PatientPlay.h"
#include "solver/StateSet.h"

namespace Velloren::solver {

namespace {

// Eight bytes a board: with its key, what a search holds for every board it meets.
struct Node {
    uint32_t parent;
    uint16_t move;
    uint16_t depth : 15;
    // Settled: a slide that floats nothing changes nothing but the slid group.
    uint16_t quiet : 1;
};

// Boards met between looks at the storage a search holds.
constexpr size_t kBytesCheckInterval = 4096;

// Boards expanded between looks at the stop flag: a few hundred microseconds of search.
constexpr size_t kStopCheckInterval = 256;

// The storage a vector fills: what it holds in reserve is not touched until it is filled.
template <class T>
size_t Bytes(const std::vector<T>& v) {
    return v.size() * sizeof(T);
}

uint16_t Pack(const Move& m) { return static_cast<uint16_t>(m.row | (m.from << 5) | (m.to << 8)); }
Move Unpack(uint16_t v) { return {v & 31, (v >> 5) & 7, (v >> 8) & 7}; }

bool MayTap(const Board& board) {
    if (!MoveRules::Settled(board)) return true;
    for (int r = 1; r < board.RowCount(); ++r)
        for (int i = 0; i < board.rows[r].count; ++i)
            if (MoveRules::HasRoomAbove(board, r, i)) return true;
    return false;
}

std::vector<Move> Line(const std::vector<Node>& nodes, uint32_t last, const Move& final) {
    std::vector<Move> line{final};
    for (uint32_t i = last; i != 0; i = nodes[i].parent) line.push_back(Unpack(nodes[i].move));
    std::reverse(line.begin(), line.end());
    return line;
}

// Whether sliding the group at `index` of `row` to `column` on a settled board moves
// anything else when released: the group rises at its new place, or a group below gains
// room in the cells it left.
bool SlideFloats(const Board& board, int row, int index, int column) {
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

// Slides and rises keep every block and a clear removes a full row, exactly a row's width of
// blocks: a count that is not a multiple of it never reaches zero.
bool BlockCountNeverEmpties(const Board& board) {
    static_assert(BoardRules::kFullRowAbove + 1 == BoardRules::kColumns);
    return board.Blocks() % BoardRules::kColumns != 0;
}

// Row 0's groups have nowhere to rise to, so they leave it only with a clear of the row, and
// groups never split: the row fills only with whole groups from below whose widths add up to
// its free cells exactly.
bool TopRowNeverFills(const Board& board) {
    if (board.RowCount() == 0 || board.rows[0].Empty()) return false;
    const int free = BoardRules::kColumns - board.rows[0].Blocks();
    // The sums of widths that some groups below make, one bit per sum up to the free cells.
    uint32_t sums = 1;
    for (int r = 1; r < board.RowCount(); ++r)
        for (int i = 0; i < board.rows[r].count; ++i) sums |= sums << board.rows[r].groups[i].width;
    return !(sums & (1u << free));
}

// Lost before any search, for every player: the result says why.
bool NeverEmpties(const Board& board, SolveResult& result) {
    result.blockCount = BlockCountNeverEmpties(board);
    result.topRow = !result.blockCount && TopRowNeverFills(board);
    return result.blockCount || result.topRow;
}

}  // namespace

SolveResult Solver::SolveFor(Player player, const Board& board, const Water& water, int movesMade,
                             const SolveLimits& limits, bool standing) {
    if (player == Player::Patient) return Solve(board, water, movesMade, limits);
    return SolveQuick(board, water, QuickWater::Start(water, movesMade, standing), limits);
}

SolveResult Solver::SolveQuick(const Board& board, const Water& water, const QuickWater& start,
                               const SolveLimits& limits) {
    SolveResult result;
    result.player = Player::Quick;
    result.allowance = water.Allowance(board, start.moves);
    if (board.Empty()) {
        result.solvable = true;
        result.moves = 0;
        return result;
    }
    if (NeverEmpties(board, result)) return result;
    const int lowest = board.LowestPopulatedRow();
    if (water.Drowns(static_cast<float>(lowest), water.Surface(start.climbs)) ||
        board.RowCount() > StateSet::kMaxRows)
        return result;

    // One board may be met with several waters, none better than another: fewer moves made
    // (a lower target) against a lower surface. Each is a node; a board's nodes are chained.
    struct QuickNode {
        uint32_t parent;
        uint32_t sameBoard;  // the board's previous node + 1, or 0
        uint32_t climbs;
        uint16_t move;
        uint16_t depth : 15;
        uint16_t expanded : 1;
    };
    StateSet seen;
    std::vector<QuickNode> nodes;
    std::vector<uint32_t> head;  // per board, its latest node + 1
    StateSet::Key key;
    bool added = false;
    StateSet::Encode(board, key);
    seen.Insert(key, added);
    nodes.push_back({0, 0, static_cast<uint32_t>(start.climbs), 0, 0, false});
    head.push_back(1);
    std::vector<uint32_t> boardOf{0};

    auto line = [&](uint32_t last, const Move& final) {
        std::vector<Move> moves{final};
        for (uint32_t i = last; i != 0; i = nodes[i].parent) moves.push_back(Unpack(nodes[i].move));
        std::reverse(moves.begin(), moves.end());
        return moves;
    };
    // A node of the board no worse than (depth, climbs), other than `self`.
    auto dominated = [&](uint32_t board, uint16_t depth, uint32_t climbs, uint32_t self) {
        for (uint32_t n = head[board]; n != 0; n = nodes[n - 1].sameBoard) {
            const QuickNode& q = nodes[n - 1];
            if (n - 1 != self && q.depth <= depth && q.climbs <= climbs) return true;
        }
        return false;
    };
    auto finish = [&](bool solvable, int moves, std::vector<Move> solution) {
        result.solvable = solvable;
        result.moves = moves;
        result.solution = std::move(solution);
        result.states = nodes.size();
        return result;
    };

    Board current(board.RowCount());
    Board next(board.RowCount());
    std::vector<Move> moves;
    std::vector<uint32_t> layer{0};
    std::vector<uint32_t> following;
    size_t expanded = 0;
    for (int depth = 0; !layer.empty(); ++depth) {
        bool haveWin = false;
        std::vector<Move> win;
        following.clear();
        for (size_t at = 0; at < layer.size(); ++at) {
            const uint32_t index = layer[at];
            if (nodes[index].depth != depth || nodes[index].expanded) continue;
            if (limits.stop && (++expanded % kStopCheckInterval) == 0 &&
                limits.stop->load(std::memory_order_relaxed)) {
                result.gaveUp = true;
                result.states = nodes.size();
                return result;
            }
            if (dominated(boardOf[index], nodes[index].depth, nodes[index].climbs, index)) continue;
            nodes[index].expanded = true;
            seen.Decode(boardOf[index], current);
            if (haveWin && !MayTap(current)) continue;
            const QuickWater before{start.moves + depth, nodes[index].climbs};
            MoveRules::Moves(current, moves);
            for (const Move& m : moves) {
                if (haveWin && m.Slides()) continue;
                next.rows = current.rows;
                QuickWater after;
                MoveOutcome outcome = QuickPlay::Play(next, m, water, before, after);
                if (outcome.drowned) continue;
                if (outcome.won) {
                    if (!m.Slides()) return finish(true, depth, line(index, m));
                    if (!haveWin) {
                        haveWin = true;
                        win = line(index, m);
                    }
                    continue;
                }
                StateSet::Encode(next, key);
                const uint32_t b = seen.Insert(key, added);
                if (added) head.push_back(0);
                const uint16_t childDepth = static_cast<uint16_t>(depth + (m.Slides() ? 1 : 0));
                const uint32_t climbs = static_cast<uint32_t>(after.climbs);
                if (!added && dominated(b, childDepth, climbs, UINT32_MAX)) continue;
                const uint32_t child = static_cast<uint32_t>(nodes.size());
                nodes.push_back({index, head[b], climbs, Pack(m), childDepth, false});
                head[b] = child + 1;
                boardOf.push_back(b);
                (m.Slides() ? following : layer).push_back(child);
                if (nodes.size() > limits.maxStates ||
                    (nodes.size() % kBytesCheckInterval == 0 && seen.Bytes() + Bytes(nodes) + Bytes(head) +
                                                                        Bytes(boardOf) + Bytes(layer) +
                                                                        Bytes(following) >
                                                                    limits.maxBytes)) {
                    result.gaveUp = true;
                    result.states = nodes.size();
                    return result;
                }
            }
        }
        if (haveWin) return finish(true, depth + 1, std::move(win));
        layer.swap(following);
    }
    result.states = nodes.size();
    return result;
}

SolveResult Solver::Solve(const Board& board, const Water& water, int movesMade, const SolveLimits& limits) {
    SolveResult result;
    result.allowance = water.Allowance(board, movesMade);
    if (board.Empty()) {
        result.solvable = true;
        result.moves = 0;
        return result;
    }
    if (NeverEmpties(board, result)) return result;
    if (!water.AliveAtRest(board, movesMade) || board.RowCount() > StateSet::kMaxRows) return result;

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
                if (seen.size() > limits.maxStates ||
                    (seen.size() % kBytesCheckInterval == 0 &&
                     seen.Bytes() + Bytes(nodes) + Bytes(layer) + Bytes(following) > limits.maxBytes)) {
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

}  // namespace Velloren::solver
