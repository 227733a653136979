#include "solver/Solver.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>

#include "solver/BoundedSearch.h"
#include "solver/ColumnDistance.h"
#include "solver/EveryBoardSearch.h"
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

// The runs a search takes from a board it stores: slides that float nothing ("quiet"), each
// kept only where a later move of the run needs it, then one move that floats or clears
// something (or a press without a slide) and so closes the run. Only the board after a
// closing move is stored: most boards a search meets are rearrangements of a stored one, and
// these are walked through, not kept.
//
// What a closing move reads. Played on a board, its resolution changes or deletes some rows
// (Resolved::rowsChanged); with its own row and the rows next to all of them they make its
// reach. Let a quiet slide Q in a row outside the reach make another board of this one. On
// both, the rows next to Q's keep their lists through the whole resolution, and no row
// between them is deleted, so they stay next to each other: Q's row is still held by the row
// above it (Q floats nothing, and the other groups of the row were held before, the board
// being settled), the row below is still held by Q's row (Q frees nothing under it), and the
// row's block count is the same. Every step then asks the same questions with the same
// answers, so the move plays out step for step alike, frame for frame, with the same reach,
// and Q can be played after it, from its row's new place (as many rows higher as the move
// cleared above it), to the same board. Whether a move is legal reads only its own row, and
// whether a slide floats only its row and the rows next to it.
//
// So the walk is driven from the closing moves. After a quiet slide in row r only the moves
// of rows r-1..r+1 are listed again; the others are those of the board before, and of the
// closing moves among them only those whose reach holds r are played again. The others, by
// the above, play out as they did one or more slides before, none of which they read: the
// run's last slide can wait until after them, and they close no run here.
//
// Why no shortest win is lost. The line of a shortest win can be changed by these exchanges:
// (a) a quiet slide Q put after the closing move X that follows it, where X played before Q
//     (with no more slides made, so with water no higher frame by frame: the lowest row only
//     rises during a move) reaches, with Q after it, the same board; or X wins without Q;
// (b) a quiet slide of a group and the slide of the same group after it made one slide, or
//     both dropped where the second undoes the first;
// (c) two quiet slides that can be played in either order to the same board put in a fixed
//     order.
// Quiet slides in rows two or more apart can: each reads only its own row and the rows next
// to it, and changes only its own. So a quiet slide with no later slide of its run in its row
// or next to it can be put just before X, and where X's reach leaves out its row, (a) puts it
// after X. Where such a run is walked, that slide is tried first, and like every exchange (a)
// of a run walked the exchange is verified by playing both orders (SomeQuietSlideWaits).
// Each exchange makes the line shorter, or takes a quiet slide past a closing move, or takes
// an inversion out of the order of quiet slides: (slides, pairs of a quiet slide and a later
// closing move, inversions) falls in lexicographic order, so the exchanges stop. The line
// left wins with no more slides than the first; none of its runs is one that an exchange
// changes, and the walk skips or drops only such runs, so it enumerates every run of it.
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

    // Moves played and boards walked through so far, over every Expand.
    size_t Played() const { return played_; }
    size_t Walked() const { return walked_; }

private:
    struct Level;

    int Made(size_t slides) const { return movesMade_ + depth_ + static_cast<int>(slides); }

    template <class Emit>
    bool Step(size_t j, Emit& emit) {
        if (levels_.size() <= j) levels_.resize(j + 1);
        ++walked_;
        Level& level = levels_[j];
        // The lowest row stays where it is through quiet slides.
        const bool last =
            !settled_ || water_.Drowns(static_cast<float>(lowest_), water_.Settled(Made(j + 1)));
        if (j == 0)
            ListAll(level);
        else
            ListAfterSlide(levels_[j - 1], run_[j - 1].row, last, level, boards_[j]);
        level.played.clear();
        ++level.stamp;
        // The closing moves first: the next quiet slide's runs ask what each did here.
        for (Closing& c : level.closing) {
            if (!c.reads) continue;
            const Move m = c.move;
            if (level.pool.size() <= level.played.size()) level.pool.emplace_back(boards_[0].RowCount());
            const size_t slot = level.played.size();
            Board& result = level.pool[slot];
            result.rows = boards_[j].rows;
            const MoveOutcome outcome = PatientPlay::Play(result, m, water_, Made(j));
            ++played_;
            c.reach = Around(outcome.rowsChanged | (1u << m.row));
            level.played.push_back(outcome);
            level.slotOf[m.Packed()] = static_cast<uint16_t>(slot);
            level.stampOf[m.Packed()] = level.stamp;
            if (outcome.drowned) continue;
            if (j > 0 && SomeQuietSlideWaits(j, m, outcome.won, result, c.reach)) continue;
            run_.push_back(m);
            const bool go =
                emit(result, depth_ + static_cast<int>(j) + (m.Slides() ? 1 : 0), outcome.won, run_);
            run_.pop_back();
            if (!go) return false;
        }
        if (last) return true;
        for (size_t k = 0; k < levels_[j].quiet.size(); ++k) {
            const Quiet q = levels_[j].quiet[k];
            if (j > 0 && !WorthAppending(j, q.move)) continue;
            if (boards_.size() <= j + 1) boards_.emplace_back(boards_[0].RowCount());
            boards_[j + 1].rows = boards_[j].rows;
            boards_[j + 1].rows[q.move.row].Slide(q.index, q.move.to);
            run_.push_back(q.move);
            const bool go = Step(j + 1, emit);
            run_.pop_back();
            if (!go) return false;
        }
        return true;
    }

    // A set of rows and the rows next to them, one bit per row.
    static uint32_t Around(uint32_t rows) { return rows | (rows << 1) | (rows >> 1); }

    // What one move of a board is to the walk: a quiet slide, or a move closing a run.
    struct Quiet {
        Move move;
        int index = 0;
    };
    struct Closing {
        Move move;
        // The rows its resolution read, played on this board or on one before it in the run:
        // those it changed or deleted and its own, with the rows next to them.
        uint32_t reach = 0;
        // Whether the run's last quiet slide changed a row it reads: only then is it played.
        bool reads = true;
    };

    // Every move of the stored board, sorted into quiet slides and closing moves.
    void ListAll(Level& level) {
        const Board& board = boards_[0];
        MoveRules::Moves(board, moves_, &indexes_);
        level.closing.clear();
        level.quiet.clear();
        for (size_t k = 0; k < moves_.size(); ++k) {
            const Move& m = moves_[k];
            if (settled_ && m.Slides() && !SlideFloats(board, m.row, indexes_[k], m.to))
                level.quiet.push_back({m, indexes_[k]});
            else
                level.closing.push_back({m, 0, true});
        }
    }

    // The moves of `board`, reached from the board of `before` by a quiet slide in `row`. A
    // move's legality reads its own row, whether it floats the rows next to it too: the moves
    // of rows farther from the slide are those of the board before, in the same order. With
    // `last` (no quiet slide may follow), only the closing moves to be played are listed.
    void ListAfterSlide(const Level& before, int row, bool last, Level& level, const Board& board) {
        const int first = std::max(0, row - 1);
        const int end = std::min(board.RowCount() - 1, row + 1);
        level.closing.clear();
        level.quiet.clear();
        auto keep = [&](auto pick) {
            for (const Closing& c : before.closing) {
                const bool reads = ((c.reach >> row) & 1u) != 0;
                if (pick(c.move.row) && (reads || !last)) level.closing.push_back({c.move, c.reach, reads});
            }
            if (last) return;
            for (const Quiet& q : before.quiet)
                if (pick(q.move.row)) level.quiet.push_back(q);
        };
        keep([&](int r) { return r < first; });
        for (int r = first; r <= end; ++r) {
            moves_.clear();
            indexes_.clear();
            MoveRules::RowMoves(board, r, true, moves_, indexes_);
            for (size_t k = 0; k < moves_.size(); ++k) {
                const Move& m = moves_[k];
                if (!m.Slides() || SlideFloats(board, m.row, indexes_[k], m.to))
                    level.closing.push_back({m, 0, true});
                else if (!last)
                    level.quiet.push_back({m, indexes_[k]});
            }
        }
        keep([&](int r) { return r > end; });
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
        if (m.Packed() >= last.Packed() || !IsQuietSlide(before, m)) return true;
        scratch_.rows = before.rows;
        PlayQuiet(scratch_, m);
        return !IsQuietSlide(scratch_, last);
    }

    // Whether no slide after the run's i-th of its first j is in the row of that slide or next
    // to it: then the two commute, each reading only its own row and the rows next to it.
    bool NoLaterSlideNextTo(size_t i, size_t j) const {
        for (size_t n = i + 1; n < j; ++n)
            if (std::abs(run_[n].row - run_[i].row) <= 1) return false;
        return true;
    }

    // Whether the run's i-th quiet slide, played after the later ones of its first j and after
    // the closing move `x` instead, reaches the board that resultKey_ holds (or `x` wins
    // without it, when `won` the run does): tried by playing, at the water of one slide fewer.
    bool SlideWaits(size_t i, size_t j, const Move& x, bool won) {
        const Move& q = run_[i];
        const Board* early = nullptr;
        MoveOutcome outcome;
        const Level& before = levels_[i];
        if (i + 1 == j && before.stampOf[x.Packed()] == before.stamp) {
            outcome = before.played[before.slotOf[x.Packed()]];
            early = &before.pool[before.slotOf[x.Packed()]];
        } else {
            scratch_.rows = boards_[i].rows;
            bool swaps = true;
            for (size_t n = i + 1; n < j && swaps; ++n) {
                swaps = IsQuietSlide(scratch_, run_[n]);
                if (!swaps) break;
                PlayQuiet(scratch_, run_[n]);
                swaps = IsQuietSlide(scratch_, q);
            }
            if (!swaps || !MoveRules::IsLegal(scratch_, x)) return false;
            // The closing move before q: one slide fewer under it.
            outcome = PatientPlay::Play(scratch_, x, water_, Made(j - 1));
            ++played_;
            early = &scratch_;
        }
        if (outcome.drowned) return false;
        if (outcome.won) return true;
        if (won) return false;
        // Rows the closing move cleared above q's row moved it up as many rows.
        for (int up = 0; up <= outcome.cleared; ++up) {
            const Move later{q.row - up, q.from, q.to};
            if (!IsQuietSlide(*early, later)) continue;
            swapped_.rows = early->rows;
            PlayQuiet(swapped_, later);
            if (HasKey(swapped_, resultKey_)) return true;
        }
        return false;
    }

    // Whether one of the run's j quiet slides can be put after its closing move `x` (whose
    // result is `result`, its reach `reach`), or dropped: then the same board is reached by
    // another line no longer than this one, and that line is the one enumerated.
    bool SomeQuietSlideWaits(size_t j, const Move& x, bool won, const Board& result, uint32_t reach) {
        StateSet::Encode(result, resultKey_);
        // First the slides that, as far as the closing move's resolution and the later slides
        // can tell, are not there: each can wait (see above), and playing it tells for sure.
        uint64_t tried = 0;
        for (size_t i = std::min<size_t>(j, 64); i-- > 0;) {
            if (((reach >> run_[i].row) & 1u) || !NoLaterSlideNextTo(i, j)) continue;
            tried |= uint64_t{1} << i;
            if (SlideWaits(i, j, x, won)) return true;
        }
        // Then the slide just before the closing move: the one most often independent of it,
        // and the closing move's play without it is known from the level before.
        for (size_t i = j; i-- > 0;)
            if ((i >= 64 || !((tried >> i) & 1u)) && SlideWaits(i, j, x, won)) return true;
        // A slide of a group followed by a slide of the same group that floats: one slide.
        const Move& last = run_[j - 1];
        if (x.row == last.row && x.from == last.to && x.to != last.from) {
            const Move merged{x.row, last.from, x.to};
            scratch_.rows = boards_[j - 1].rows;
            if (MoveRules::IsLegal(scratch_, merged)) {
                const MoveOutcome one = PatientPlay::Play(scratch_, merged, water_, Made(j - 1));
                ++played_;
                if (!one.drowned && (one.won || (!won && HasKey(scratch_, resultKey_)))) return true;
            }
        }
        return false;
    }

    // What the search did at one quiet slide of the run: the moves there, and each closing
    // move's outcome and board.
    struct Level {
        std::vector<Closing> closing;
        std::vector<Quiet> quiet;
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
    std::deque<Level> levels_;
    std::vector<Move> moves_;
    std::vector<int> indexes_;
    StateSet::Key resultKey_;
    std::vector<Move> run_;
    Board scratch_;
    Board swapped_;
    size_t played_ = 0;
    size_t walked_ = 0;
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
    for (uint32_t i = last; i != 0; i = nodes[i].parent) line.push_back(Move::Unpacked(nodes[i].move));
    std::reverse(line.begin(), line.end());
    return line;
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
    result.played = runs.Played();
    result.walked = runs.Walked();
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

SolveResult SearchEveryBoard(const Board& board, const Water& water, int movesMade, const SolveLimits& limits,
                             SolveResult result, ColumnDistance* distance, int bound) {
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
    for (int depth = 0; !layer.empty() && (!distance || depth <= bound); ++depth) {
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
            if (haveWin && !MoveRules::PressMayMove(current)) continue;
            if (distance && depth + distance->SlidesAtRest(current, bound - depth + 1) > bound) continue;
            bool quiet = nodes[index].quiet;
            int made = movesMade + depth;
            int lowest = current.LowestPopulatedRow();
            // A slide that floats nothing leaves the lowest row where it is.
            bool slideLives = !water.Drowns(static_cast<float>(lowest), water.Settled(made + 1));
            if (quiet) seen.KeyOf(index, parentKey);
            MoveRules::Moves(current, moves, &groupIndexes);
            for (size_t k = 0; k < moves.size(); ++k) {
                const Move& m = moves[k];
                if (m.Slides() && (haveWin || (distance && depth + 1 > bound))) continue;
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
                        nodes[child].move = m.Packed();
                        nodes[child].depth = static_cast<uint16_t>(depth);
                        layer.push_back(child);
                    }
                    continue;
                }
                nodes.push_back(
                    {index, m.Packed(), static_cast<uint16_t>(depth + (m.Slides() ? 1 : 0)), true});
                (m.Slides() ? following : layer).push_back(child);
                if (Outgrown(seen.size(), limits, [&] {
                        return seen.Bytes() + Bytes(nodes) + Bytes(layer) + Bytes(following) +
                               (distance ? distance->Bytes() : 0);
                    })) {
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

SolveResult Solver::SolveFor(Player player, const Board& board, const Water& water, int movesMade,
                             const SolveLimits& limits, bool standing, const SolveResult* patient) {
    if (player == Player::Patient) return Solve(board, water, movesMade, limits);
    SolveResult own;
    if (!patient) {
        // Only for its line: it should not take the quick search's time as well.
        SolveLimits bound = limits;
        bound.foldPastBound = false;
        own = Solve(board, water, movesMade, bound);
        patient = &own;
    }
    if (patient->blockCount || patient->topRow) {
        SolveResult lost = *patient;
        lost.player = Player::Quick;
        lost.states = 0;
        return lost;
    }
    const bool stopped = limits.stop && limits.stop->load(std::memory_order_relaxed);
    if (stopped) {
        SolveResult none;
        none.player = Player::Quick;
        none.gaveUp = true;
        return none;
    }
    return SolveQuick(board, water, QuickWater::Start(water, movesMade, standing), limits,
                      patient->solvable ? &patient->solution : nullptr);
}

namespace {

// The slides of `line` when it wins for a quick player from `board` and `start`, or -1.
int QuickLineWins(const Board& board, const Water& water, const QuickWater& start,
                  const std::vector<Move>& line) {
    Board played = board;
    QuickWater now = start;
    for (size_t k = 0; k < line.size(); ++k) {
        if (!MoveRules::IsLegal(played, line[k])) return -1;
        QuickWater after;
        const MoveOutcome outcome = QuickPlay::Play(played, line[k], water, now, after);
        if (outcome.drowned || outcome.won != (k + 1 == line.size())) return -1;
        now = after;
    }
    return line.empty() ? -1 : now.moves - start.moves;
}

}  // namespace

SolveResult Solver::SolveQuick(const Board& board, const Water& water, const QuickWater& start,
                               const SolveLimits& given, const std::vector<Move>* known) {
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

    // A line known to win bounds the search: a board met with as many slides, or one short
    // of them and still, can do no better.
    const int bound = known ? QuickLineWins(board, water, start, *known) : -1;
    SolveLimits limits = given;
    if (bound >= 0) limits.maxStates = std::min(limits.maxStates, kKnownLineBoards);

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
        for (uint32_t i = last; i != 0; i = nodes[i].parent) moves.push_back(Move::Unpacked(nodes[i].move));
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

    ColumnDistance distance;
    // Past its bounds, still a line that wins: the known one, though not proven the shortest.
    auto giveUp = [&] {
        result.gaveUp = true;
        result.states = nodes.size();
        if (bound >= 0) {
            result.solvable = true;
            result.moves = bound;
            result.solution = *known;
        }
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
                limits.stop->load(std::memory_order_relaxed))
                return giveUp();
            if (dominated(boardOf[index], nodes[index].depth, nodes[index].climbs, index)) continue;
            nodes[index].expanded = true;
            seen.Decode(boardOf[index], current);
            if (haveWin && !MoveRules::PressMayMove(current)) continue;
            const QuickWater before{start.moves + depth, nodes[index].climbs};
            MoveRules::Moves(current, moves);
            for (const Move& m : moves) {
                if (haveWin && m.Slides()) continue;
                const uint16_t childDepth = static_cast<uint16_t>(depth + (m.Slides() ? 1 : 0));
                if (bound >= 0 && childDepth >= bound) continue;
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
                // Only another slide moves it on, and that makes as many moves as the known line;
                // or the columns' balance needs so many more slides that no shorter line is left.
                if (bound >= 0 && ((childDepth + 1 >= bound && !MoveRules::PressMayMove(next)) ||
                                   distance.SlidesAtRest(next, bound - childDepth) >= bound - childDepth))
                    continue;
                StateSet::Encode(next, key);
                const uint32_t b = seen.Insert(key, added);
                if (added) head.push_back(0);
                const uint32_t climbs = static_cast<uint32_t>(after.climbs);
                if (!added && dominated(b, childDepth, climbs, UINT32_MAX)) continue;
                const uint32_t child = static_cast<uint32_t>(nodes.size());
                nodes.push_back({index, head[b], climbs, m.Packed(), childDepth, false});
                head[b] = child + 1;
                boardOf.push_back(b);
                (m.Slides() ? following : layer).push_back(child);
                if (Outgrown(nodes.size(), limits, [&] {
                        return seen.Bytes() + Bytes(nodes) + Bytes(head) + Bytes(boardOf) + Bytes(layer) +
                               Bytes(following) + distance.Bytes();
                    }))
                    return giveUp();
            }
        }
        if (haveWin) return finish(true, depth + 1, std::move(win));
        layer.swap(following);
    }
    if (bound >= 0) return finish(true, bound, *known);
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
