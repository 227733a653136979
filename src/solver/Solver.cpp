#include "solver/Solver.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "solver/BoundedSearch.h"
#include "solver/MoveRules.h"
#include "solver/PatientPlay.h"
#include "solver/StateSet.h"

namespace Velloren::solver {

namespace {

// Boards met between looks at the storage a search holds.
constexpr size_t kBytesCheckInterval = 4096;

// A search past its bounds gives up: more boards than allowed, or, looked at every few
// thousand boards since adding it up costs, more storage than allowed.
template <class StorageBytes>
bool Outgrown(size_t boards, const SolveLimits& limits, StorageBytes storageBytes) {
    return boards > limits.maxStates ||
           (boards % kBytesCheckInterval == 0 && storageBytes() > limits.maxBytes);
}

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

// What the search holds for every board it stores: where it was first reached from with the
// fewest slides. The run of moves between the two is found again when a line is asked for.
struct StoredNode {
    uint32_t parent;
    uint16_t depth : 15;
    uint16_t expanded : 1;
};

size_t BucketBytes(const std::vector<std::vector<uint32_t>>& buckets) {
    size_t n = buckets.capacity() * sizeof(std::vector<uint32_t>);
    for (const auto& b : buckets) n += b.capacity() * sizeof(uint32_t);
    return n;
}

// A slide on a settled board that floats nothing when released: only the slid group moves.
bool IsQuietSlide(const Board& board, const Move& m) {
    if (!m.Slides() || m.row < 0 || m.row >= board.RowCount()) return false;
    const int index = board.rows[m.row].GroupAt(m.from);
    return index >= 0 && MoveRules::IsLegal(board, m) && !SlideFloats(board, m.row, index, m.to);
}

void PlayQuiet(Board& board, const Move& m) {
    Row& row = board.rows[m.row];
    row.Slide(row.GroupAt(m.from), m.to);
}

bool HasKey(const Board& board, const StateSet::Key& key) {
    thread_local StateSet::Key mine;
    StateSet::Encode(board, mine);
    return mine.size == key.size &&
           std::equal(mine.bytes.begin(), mine.bytes.begin() + mine.size, key.bytes.begin());
}

// The runs a search takes from a board it stores: slides that float nothing, each kept only
// where a later move of the run needs it, then one move that floats or clears something (or
// a press without a slide). Only the board after such a move is stored: most boards a search
// meets are rearrangements of a stored one, and these are walked through, not kept.
//
// Why no shortest win is lost: a slide Q that floats nothing, followed by a move X that can be
// played before it to the same board (Q still legal and floating nothing after X), may be
// played after X instead. The lowest row only rises during a move, so X then meets the water
// of one slide fewer, frame by frame lower, and Q afterwards leaves the lowest row where it
// was, on the same board with the same water as before. Each such exchange is verified by
// playing both orders, never assumed. Exchanges that move a quiet slide past the move closing
// its run (or that merge two slides of one group, or put two independent quiet slides in a
// fixed order) can be applied until none is left: each makes the line shorter, or moves a
// quiet slide later, or takes an inversion out of the order of quiet slides, so they stop.
// The line left wins with no more slides, and these runs enumerate every run it is made of.
class QuietRuns {
public:
    QuietRuns(const Water& water, int movesMade) : water_(water), movesMade_(movesMade) {}

    // Calls emit(child, slides, won, run) for every run from `board`, reached with `depth`
    // slides, with the board it ends on and the slides made once it is played; stops early
    // when emit answers false (and then answers false itself).
    template <class Emit>
    bool Expand(const Board& board, int depth, Emit&& emit) {
        depth_ = depth;
        run_.clear();
        if (boards_.empty()) boards_.emplace_back(board.RowCount());
        boards_[0].rows = board.rows;
        lowest_ = board.LowestPopulatedRow();
        settled_ = MoveRules::Settled(board);
        return Step(0, emit);
    }

private:
    int Made(size_t slides) const { return movesMade_ + depth_ + static_cast<int>(slides); }

    template <class Emit>
    bool Step(size_t j, Emit& emit) {
        if (levels_.size() <= j) levels_.resize(j + 1);
        Level& level = levels_[j];
        MoveRules::Moves(boards_[j], level.moves, &level.indexes);
        level.played.clear();
        ++level.stamp;
        // The closing moves first: the next quiet slide's runs ask what each did here.
        for (size_t k = 0; k < level.moves.size(); ++k) {
            const Move m = level.moves[k];
            if (settled_ && m.Slides() && !SlideFloats(boards_[j], m.row, level.indexes[k], m.to)) continue;
            if (j > 0 && BlindToLastSlide(j, m)) continue;
            if (level.pool.size() <= level.played.size()) level.pool.emplace_back(boards_[0].RowCount());
            const size_t slot = level.played.size();
            Board& result = level.pool[slot];
            result.rows = boards_[j].rows;
            const MoveOutcome outcome = PatientPlay::Play(result, m, water_, Made(j));
            level.played.push_back(outcome);
            level.slotOf[Pack(m)] = static_cast<uint16_t>(slot);
            level.stampOf[Pack(m)] = level.stamp;
            if (outcome.drowned) continue;
            if (j > 0 && SomeQuietSlideWaits(j, m, outcome.won, result)) continue;
            run_.push_back(m);
            const bool go =
                emit(result, depth_ + static_cast<int>(j) + (m.Slides() ? 1 : 0), outcome.won, run_);
            run_.pop_back();
            if (!go) return false;
        }
        // The lowest row stays where it is through quiet slides.
        if (!settled_ || water_.Drowns(static_cast<float>(lowest_), water_.Settled(Made(j + 1)))) return true;
        for (size_t k = 0; k < levels_[j].moves.size(); ++k) {
            const Move m = levels_[j].moves[k];
            const int index = levels_[j].indexes[k];
            if (!m.Slides() || SlideFloats(boards_[j], m.row, index, m.to)) continue;
            if (j > 0 && !WorthAppending(j, m)) continue;
            if (boards_.size() <= j + 1) boards_.emplace_back(boards_[0].RowCount());
            boards_[j + 1].rows = boards_[j].rows;
            boards_[j + 1].rows[m.row].Slide(index, m.to);
            run_.push_back(m);
            const bool go = Step(j + 1, emit);
            run_.pop_back();
            if (!go) return false;
        }
        return true;
    }

    // Whether the closing move `m` played before the run's last quiet slide, one level up,
    // left the rows around that slide untouched: no group left or entered the slide's row or
    // the rows next to it, none of them was deleted (so they stayed next to each other), and
    // the move was not in them. Its resolution then reads nothing the slide changed (a
    // settling pass asks the slide's row only whether the groups in it or below it have room,
    // and the slide floats nothing), so it plays out step for step alike after the slide;
    // the slide can follow it, from the row's new place, or it drowns here as it did there
    // with less water. Either way no run needs it here.
    bool BlindToLastSlide(size_t j, const Move& m) const {
        const Level& before = levels_[j - 1];
        if (before.stampOf[Pack(m)] != before.stamp) return false;
        const MoveOutcome& there = before.played[before.slotOf[Pack(m)]];
        const int row = run_[j - 1].row;
        if (std::abs(m.row - row) <= 1) return false;
        const uint32_t around =
            (row > 0 ? 1u << (row - 1) : 0u) | (1u << row) | (row + 1 < 32 ? 1u << (row + 1) : 0u);
        return (there.rowsChanged & around) == 0;
    }

    // Whether quiet slide `m` after the run's first j quiet slides is kept: it does not undo
    // or extend the slide before it, nor swap with it into the fixed order.
    bool WorthAppending(size_t j, const Move& m) {
        const Move& last = run_[j - 1];
        const Board& before = boards_[j - 1];
        if (m.row == last.row && m.from == last.to) {
            if (m.to == last.from) return false;
            return !IsQuietSlide(before, {m.row, last.from, m.to});
        }
        if (Pack(m) >= Pack(last) || !IsQuietSlide(before, m)) return true;
        scratch_.rows = before.rows;
        PlayQuiet(scratch_, m);
        return !IsQuietSlide(scratch_, last);
    }

    // Whether one of the run's j quiet slides can be put after its closing move `x` (whose
    // result is `result`), or dropped: then the same board is reached by another line no
    // longer than this one, and that line is the one enumerated.
    bool SomeQuietSlideWaits(size_t j, const Move& x, bool won, const Board& result) {
        StateSet::Encode(result, resultKey_);
        // The slide just before the closing move first: the one most often independent of it,
        // and the closing move's play without it is known from the level before.
        for (size_t i = j; i-- > 0;) {
            const Move& q = run_[i];
            const Board* early = nullptr;
            MoveOutcome outcome;
            const Level& before = levels_[i];
            if (i + 1 == j && before.stampOf[Pack(x)] == before.stamp) {
                outcome = before.played[before.slotOf[Pack(x)]];
                early = &before.pool[before.slotOf[Pack(x)]];
            } else {
                scratch_.rows = boards_[i].rows;
                bool swaps = true;
                for (size_t n = i + 1; n < j && swaps; ++n) {
                    swaps = IsQuietSlide(scratch_, run_[n]);
                    if (!swaps) break;
                    PlayQuiet(scratch_, run_[n]);
                    swaps = IsQuietSlide(scratch_, q);
                }
                if (!swaps || !MoveRules::IsLegal(scratch_, x)) continue;
                // The closing move before q: one slide fewer under it.
                outcome = PatientPlay::Play(scratch_, x, water_, Made(j - 1));
                early = &scratch_;
            }
            if (outcome.drowned) continue;
            if (outcome.won) return true;
            if (won) continue;
            // Rows the closing move cleared above q's row moved it up as many rows.
            for (int up = 0; up <= outcome.cleared; ++up) {
                const Move later{q.row - up, q.from, q.to};
                if (!IsQuietSlide(*early, later)) continue;
                swapped_.rows = early->rows;
                PlayQuiet(swapped_, later);
                if (HasKey(swapped_, resultKey_)) return true;
            }
        }
        // A slide of a group followed by a slide of the same group that floats: one slide.
        const Move& last = run_[j - 1];
        if (x.row == last.row && x.from == last.to && x.to != last.from) {
            const Move merged{x.row, last.from, x.to};
            scratch_.rows = boards_[j - 1].rows;
            if (MoveRules::IsLegal(scratch_, merged)) {
                const MoveOutcome one = PatientPlay::Play(scratch_, merged, water_, Made(j - 1));
                if (!one.drowned && (one.won || (!won && HasKey(scratch_, resultKey_)))) return true;
            }
        }
        return false;
    }

    // What the search did at one quiet slide of the run: the moves there, and each closing
    // move's outcome and board.
    struct Level {
        std::vector<Move> moves;
        std::vector<int> indexes;
        std::vector<MoveOutcome> played;
        std::vector<Board> pool;
        std::array<uint16_t, 2048> slotOf{};
        std::array<uint32_t, 2048> stampOf{};
        uint32_t stamp = 0;
    };

    const Water& water_;
    int movesMade_ = 0;
    int depth_ = 0;
    int lowest_ = -1;
    bool settled_ = false;
    // The board after each quiet slide of the run so far (the first: the stored board).
    std::vector<Board> boards_;
    std::vector<Level> levels_;
    StateSet::Key resultKey_;
    std::vector<Move> run_;
    Board scratch_;
    Board swapped_;
};

// The line to the win found from `last` by `final`: each stored board's run found again from
// the board it was reached from.
std::vector<Move> RunsTo(const StateSet& seen, const std::vector<StoredNode>& nodes, QuietRuns& runs,
                         uint32_t last, std::vector<Move> final, int rowCount) {
    std::vector<Move> line = std::move(final);
    Board parent(rowCount);
    StateSet::Key want;
    StateSet::Key have;
    for (uint32_t c = last; c != 0; c = nodes[c].parent) {
        const uint32_t p = nodes[c].parent;
        seen.KeyOf(c, want);
        seen.Decode(p, parent);
        std::vector<Move> found;
        runs.Expand(
            parent, nodes[p].depth,
            [&](const Board& child, int slides, bool won, const std::vector<Move>& run) {
                if (won || slides != nodes[c].depth) return true;
                StateSet::Encode(child, have);
                if (have.size != want.size ||
                    !std::equal(have.bytes.begin(), have.bytes.begin() + have.size, want.bytes.begin()))
                    return true;
                found = run;
                return false;
            });
        line.insert(line.begin(), found.begin(), found.end());
    }
    return line;
}

// Eight bytes a board: with its key, what a search holds for every board it meets.
struct Node {
    uint32_t parent;
    uint16_t move;
    uint16_t depth : 15;
    // Settled: a slide that floats nothing changes nothing but the slid group.
    uint16_t quiet : 1;
};
std::vector<Move> Line(const std::vector<Node>& nodes, uint32_t last, const Move& final) {
    std::vector<Move> line{final};
    for (uint32_t i = last; i != 0; i = nodes[i].parent) line.push_back(Unpack(nodes[i].move));
    std::reverse(line.begin(), line.end());
    return line;
}

// Every board met is stored: the quickest search while the boards fit in a few tens of
// megabytes, as those of nearly every level do.
SolveResult SearchEveryBoard(const Board& board, const Water& water, int movesMade, const SolveLimits& limits,
                             SolveResult result) {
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
                if (Outgrown(seen.size(), limits,
                             [&] { return seen.Bytes() + Bytes(nodes) + Bytes(layer) + Bytes(following); })) {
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

// Only the boards after moves that float or clear something are stored (see QuietRuns): a
// third or less of the boards met, at the price of walking through the rearrangements again
// from every stored board.
SolveResult SearchFolded(const Board& board, const Water& water, int movesMade, const SolveLimits& limits,
                         SolveResult result) {
    StateSet seen;
    std::vector<StoredNode> nodes;
    StateSet::Key key;
    bool added = false;
    StateSet::Encode(board, key);
    seen.Insert(key, added);
    nodes.push_back({0, 0, 0});

    QuietRuns runs(water, movesMade);
    Board current(board.RowCount());
    // Boards by the slides made to reach them; a run may land several slides ahead, and a
    // board met again with fewer slides is filed again (its older entry is then passed over).
    std::vector<std::vector<uint32_t>> buckets(1, std::vector<uint32_t>{0});
    int bestDepth = INT32_MAX;
    uint32_t winParent = 0;
    std::vector<Move> winRun;
    size_t expanded = 0;
    bool over = false;
    for (int depth = 0; depth < static_cast<int>(buckets.size()) && depth < bestDepth && !over; ++depth) {
        for (size_t at = 0; at < buckets[depth].size() && !over; ++at) {
            const uint32_t index = buckets[depth][at];
            if (nodes[index].depth != depth || nodes[index].expanded) continue;
            if (limits.stop && (++expanded % kStopCheckInterval) == 0 &&
                limits.stop->load(std::memory_order_relaxed)) {
                over = true;
                break;
            }
            nodes[index].expanded = 1;
            seen.Decode(index, current);
            runs.Expand(current, depth,
                        [&](const Board& child, int childDepth, bool won, const std::vector<Move>& run) {
                            if (childDepth >= bestDepth) return true;
                            if (won) {
                                bestDepth = childDepth;
                                winParent = index;
                                winRun = run;
                                // Nothing reached later can take fewer slides than this board had.
                                return childDepth > depth;
                            }
                            StateSet::Encode(child, key);
                            const uint32_t c = seen.Insert(key, added);
                            if (added) {
                                nodes.push_back({index, static_cast<uint16_t>(childDepth), 0});
                            } else {
                                if (nodes[c].expanded || nodes[c].depth <= childDepth) return true;
                                nodes[c].parent = index;
                                nodes[c].depth = static_cast<uint16_t>(childDepth);
                            }
                            if (buckets.size() <= static_cast<size_t>(childDepth))
                                buckets.resize(static_cast<size_t>(childDepth) + 1);
                            buckets[static_cast<size_t>(childDepth)].push_back(c);
                            if (Outgrown(seen.size(), limits, [&] {
                                    return seen.Bytes() + Bytes(nodes) + BucketBytes(buckets);
                                })) {
                                over = true;
                                return false;
                            }
                            return true;
                        });
            if (bestDepth == depth) break;
        }
        buckets[depth].clear();
        buckets[depth].shrink_to_fit();
    }
    result.states = seen.size();
    if (bestDepth != INT32_MAX && !over) {
        result.solvable = true;
        result.moves = bestDepth;
        result.solution = RunsTo(seen, nodes, runs, winParent, winRun, board.RowCount());
        return result;
    }
    result.gaveUp = over;
    return result;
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
                if (Outgrown(nodes.size(), limits, [&] {
                        return seen.Bytes() + Bytes(nodes) + Bytes(head) + Bytes(boardOf) + Bytes(layer) +
                               Bytes(following);
                    })) {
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
    SolveLimits plain = limits;
    plain.maxBytes = std::min(limits.maxBytes, limits.everyBoardBytes);
    if (plain.maxBytes > 0) {
        SolveResult every = SearchEveryBoard(board, water, movesMade, plain, result);
        const bool stopped = limits.stop && limits.stop->load(std::memory_order_relaxed);
        // Dense tall boards: the same verdict from far fewer boards, where a bound on the
        // slides left prunes the proof (see BoundedSearch).
        if (every.gaveUp && !stopped && every.states <= limits.maxStates && limits.boundPastBound) {
            SolveResult bounded = BoundedSearch::Solve(board, water, movesMade, limits, result);
            if (!bounded.gaveUp) return bounded;
        }
        if (!every.gaveUp || stopped || every.states > limits.maxStates || !limits.foldPastBound)
            return every;
    }
    return SearchFolded(board, water, movesMade, limits, result);
}

}  // namespace Velloren::solver
