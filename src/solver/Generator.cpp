#include "solver/Generator.h"

#include <vector>

#include "rules/HazardLayout.h"
#include "solver/LevelCheck.h"
#include "solver/MoveRules.h"
#include "solver/PatientPlay.h"
#include "solver/Solver.h"

namespace Velloren::solver {

namespace {

int GenDraw(std::mt19937& rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

// Lays out one row of `blocks` blocks under a row whose cells are `above`: random widths
// up to four, the free cells spread between them, each group hanging under at least one
// block above (any group in row 0). False when no such layout turned up.
bool RandomRow(std::mt19937& rng, uint8_t above, bool top, int blocks, Row& out) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::vector<int> widths;
        for (int left = blocks; left > 0;) {
            int w = std::min(left, GenDraw(rng, 1, 4));
            widths.push_back(w);
            left -= w;
        }
        std::vector<int> gaps(widths.size() + 1, 0);
        for (int g = 0; g < BoardRules::kColumns - blocks; ++g)
            ++gaps[GenDraw(rng, 0, static_cast<int>(widths.size()))];
        Row row;
        int column = gaps[0];
        bool hangs = true;
        for (size_t i = 0; i < widths.size() && hangs; ++i) {
            Group g;
            g.column = static_cast<int8_t>(column);
            g.width = static_cast<int8_t>(widths[i]);
            g.color = GenDraw(rng, 0, Generator::kColors - 1);
            hangs = top || (g.Cells() & above);
            row.Append(g);
            column += widths[i] + gaps[i + 1];
        }
        if (!hangs) continue;
        out = row;
        return true;
    }
    return false;
}

}  // namespace

Board Generator::RandomBoard(std::mt19937& rng, int rows) {
    // Full rows but for a cell or three: taller boards are denser, so that their groups have
    // few places to slide to.
    int fewest = rows > 8 ? 6 : 5;
    for (;;) {
        Board board(rows);
        uint8_t above = 0;
        bool laidOut = true;
        for (int r = 0; r < rows && laidOut; ++r) {
            laidOut =
                RandomRow(rng, above, r == 0, GenDraw(rng, fewest, BoardRules::kFullRowAbove), board.rows[r]);
            above = board.rows[r].Cells();
        }
        if (!laidOut) continue;
        // Whole rows only: take groups off the bottom until the blocks fill rows exactly.
        int excess = board.Blocks() % BoardRules::kColumns;
        for (int r = rows - 1; r >= 0 && excess > 0; --r) {
            Row& row = board.rows[r];
            for (int i = row.count - 1; i >= 0 && excess > 0; --i) {
                if (row.groups[i].width <= excess) {
                    excess -= row.groups[i].width;
                    row.Erase(i);
                }
            }
        }
        // The bottom row stays populated, so the board has the height it says.
        if (excess != 0 || board.LowestPopulatedRow() != rows - 1 || !MoveRules::Settled(board)) continue;
        return board;
    }
}

namespace {

Water LevelWater(const Board& board) {
    return Water::AtLevelStart(
        Water::GameParams(HazardLayout::FramedRows(board.RowCount(), board.LowestPopulatedRow())), board);
}

constexpr uint8_t kGenAllCells = 0xFF;
// Undoes tried narrow first; once the board's rows are too full for a narrow one, wider.
constexpr int kNarrowAttempts = 20;

uint8_t GenSpan(int from, int width) { return static_cast<uint8_t>(((1u << width) - 1u) << from); }

// The cells of `free` (a mask) as runs: [start, end) pairs.
std::vector<std::pair<int, int>> GenRuns(uint8_t free) {
    std::vector<std::pair<int, int>> runs;
    for (int c = 0; c < BoardRules::kColumns;) {
        if (!(free & (1u << c))) {
            ++c;
            continue;
        }
        int start = c;
        while (c < BoardRules::kColumns && (free & (1u << c))) ++c;
        runs.emplace_back(start, c);
    }
    return runs;
}

// A row of every cell but `hole`, cut into groups of one to four blocks, each hanging under
// a block of `above`; false when the draws found no such cut.
bool GenNearlyFullRow(std::mt19937& rng, uint8_t hole, uint8_t above, int color, Row& out) {
    for (int attempt = 0; attempt < 40; ++attempt) {
        Row row;
        bool hangs = true;
        for (auto [start, end] : GenRuns(static_cast<uint8_t>(kGenAllCells & ~hole))) {
            for (int c = start; c < end && hangs;) {
                int w = std::min(end - c, GenDraw(rng, 1, 4));
                Group g;
                g.column = static_cast<int8_t>(c);
                g.width = static_cast<int8_t>(w);
                g.color = color >= 0 ? color : GenDraw(rng, 0, Generator::kColors - 1);
                hangs = (g.Cells() & above) != 0;
                row.Append(g);
                c += w;
            }
        }
        if (!hangs) continue;
        out = row;
        return true;
    }
    return false;
}

// The first `rows` rows of `a` are `b`'s and the rest of `a` is empty.
bool GenSameBoard(const Board& a, const Board& b) {
    if (a.RowCount() < b.RowCount()) return false;
    Board head(b.RowCount());
    for (int r = 0; r < b.RowCount(); ++r) head.rows[r] = a.rows[r];
    for (int r = b.RowCount(); r < a.RowCount(); ++r)
        if (!a.rows[r].Empty()) return false;
    return head.SameAs(b, true);
}

// Undoes a move that cleared `k` rows: puts back k rows above row p of `board` (or, `atBottom`,
// under the last row with a new row of their own under them), each short of one group that
// stands in the row under them. Sliding the first of those groups under its gap completes the
// lowest of the k rows; every clear then brings the row under them beneath the next, whose gap
// the next group rises into. Checked by replaying the move.
// `narrow`: one-block groups and gaps, at the board's edges where they can be: the fewer
// slides a row offers, the fewer boards the proof has to rule out, which tall boards need.
bool GenUndoClear(std::mt19937& rng, const Board& board, int k, bool atBottom, bool narrow, Board& out,
                  Move& move) {
    const int n = board.RowCount();
    if (!atBottom && n == 0) return false;
    const int p = atBottom ? n : GenDraw(rng, 0, n - 1);
    Row source = atBottom ? Row{} : board.rows[p];
    const uint8_t free = static_cast<uint8_t>(kGenAllCells & ~source.Cells());
    // The slid group: from column `from` to `to` along free cells.
    const int widest = std::min(narrow ? 1 : 3, BoardRules::kColumns - source.Blocks() - k);
    if (widest < 1) return false;
    const int wg = GenDraw(rng, 1, widest);
    std::vector<std::pair<int, int>> slides;
    for (int from = 0; from + wg <= BoardRules::kColumns; ++from)
        for (int to = 0; to + wg <= BoardRules::kColumns; ++to) {
            if (from == to) continue;
            int lo = std::min(from, to), hi = std::max(from, to) + wg;
            uint8_t path = GenSpan(lo, hi - lo);
            if ((path & free) == path) slides.emplace_back(from, to);
        }
    if (slides.empty()) return false;
    if (narrow) {
        std::vector<std::pair<int, int>> edges;
        for (auto slide : slides)
            if (slide.second == 0 || slide.second + wg == BoardRules::kColumns) edges.push_back(slide);
        if (!edges.empty() && GenDraw(rng, 0, 3) > 0) slides = edges;
    }
    auto [from, to] = slides[static_cast<size_t>(GenDraw(rng, 0, static_cast<int>(slides.size()) - 1))];
    const int lo = std::min(from, to);
    uint8_t taken = static_cast<uint8_t>(source.Cells() | GenSpan(lo, std::max(from, to) + wg - lo));
    // The groups that rise after each clear, for the rows above the lowest, bottom-up.
    std::vector<Group> risers;
    for (int i = 0; i + 1 < k; ++i) {
        int w = narrow ? 1 : GenDraw(rng, 1, 2);
        std::vector<int> places;
        for (int c = 0; c + w <= BoardRules::kColumns; ++c)
            if (!(GenSpan(c, w) & taken)) places.push_back(c);
        if (narrow) {
            std::vector<int> edges;
            for (int c : places)
                if (c == 0 || c + w == BoardRules::kColumns) edges.push_back(c);
            if (!edges.empty() && GenDraw(rng, 0, 3) > 0) places = edges;
        }
        if (places.empty()) return false;
        Group h;
        h.column = static_cast<int8_t>(
            places[static_cast<size_t>(GenDraw(rng, 0, static_cast<int>(places.size()) - 1))]);
        h.width = static_cast<int8_t>(w);
        risers.push_back(h);
        taken |= h.Cells();
    }
    // The gaps of the k rows from the top: the last riser's first, the slid group's last.
    std::vector<uint8_t> holes;
    for (int i = static_cast<int>(risers.size()) - 1; i >= 0; --i)
        holes.push_back(risers[static_cast<size_t>(i)].Cells());
    holes.push_back(GenSpan(to, wg));
    std::vector<Row> added(static_cast<size_t>(k));
    std::vector<int> fillers(static_cast<size_t>(k), -1);
    for (int i = 0; i < k; ++i) {
        uint8_t above = i > 0 ? static_cast<uint8_t>(kGenAllCells & ~holes[static_cast<size_t>(i - 1)])
                              : (p > 0 ? board.rows[p - 1].Cells() : kGenAllCells);
        // Now and then a row of one colour with the group that completes it: a perfect row.
        int color = GenDraw(rng, 0, 9) == 0 ? GenDraw(rng, 0, Generator::kColors - 1) : -1;
        fillers[static_cast<size_t>(i)] = color;
        if (!GenNearlyFullRow(rng, holes[static_cast<size_t>(i)], above, color,
                              added[static_cast<size_t>(i)]))
            return false;
    }
    Group slid;
    slid.column = static_cast<int8_t>(from);
    slid.width = static_cast<int8_t>(wg);
    slid.color = fillers.back() >= 0 ? fillers.back() : GenDraw(rng, 0, Generator::kColors - 1);
    source.Append(slid);
    for (size_t i = 0; i < risers.size(); ++i) {
        Group h = risers[i];
        int rowColor = fillers[fillers.size() - 2 - i];
        h.color = rowColor >= 0 ? rowColor : GenDraw(rng, 0, Generator::kColors - 1);
        source.Append(h);
    }
    Board built(n + k + (atBottom ? 1 : 0));
    int r = 0;
    for (int i = 0; i < p; ++i) built.rows[r++] = board.rows[i];
    for (const Row& row : added) built.rows[r++] = row;
    built.rows[r++] = source;
    for (int i = p + 1; i < n; ++i) built.rows[r++] = board.rows[i];
    move = {p + k, from, to};
    if (!MoveRules::Settled(built) || !MoveRules::IsLegal(built, move)) return false;
    Board played = built;
    Resolved resolved = MoveRules::Play(played, move);
    if (resolved.cleared != k || !GenSameBoard(played, board)) return false;
    out = std::move(built);
    return true;
}

// Undoes a slide that sets up `next`: a group near the rows `next` works on is slid away from
// where `next` needs it, on a board that stays settled. Whether the slide back is really
// needed is the solver's to prove.
bool GenUndoSetup(std::mt19937& rng, const Board& board, const Move& next, Board& out, Move& move) {
    struct Option {
        int row, index, column;
        bool blocks;
    };
    std::vector<Option> options;
    for (int r = std::max(0, next.row - 2); r <= std::min(board.RowCount() - 1, next.row + 1); ++r) {
        const Row& row = board.rows[r];
        for (int i = 0; i < row.count; ++i) {
            const Group& g = row.groups[i];
            if (r == next.row && g.column == next.from) continue;
            uint8_t others = static_cast<uint8_t>(row.Cells() & ~g.Cells());
            for (int c = 0; c + g.width <= BoardRules::kColumns; ++c) {
                if (c == g.column) continue;
                int lo = std::min<int>(c, g.column), hi = std::max<int>(c, g.column) + g.width;
                if (GenSpan(lo, hi - lo) & others) continue;
                Board moved = board;
                moved.rows[r].Slide(i, c);
                if (!MoveRules::Settled(moved)) continue;
                options.push_back({r, i, c, !MoveRules::IsLegal(moved, next)});
            }
        }
    }
    if (options.empty()) return false;
    std::vector<Option> blocking;
    for (const Option& o : options)
        if (o.blocks) blocking.push_back(o);
    const std::vector<Option>& pool = blocking.empty() || GenDraw(rng, 0, 3) == 0 ? options : blocking;
    const Option& o = pool[static_cast<size_t>(GenDraw(rng, 0, static_cast<int>(pool.size()) - 1))];
    out = board;
    int column = out.rows[o.row].groups[o.index].column;
    out.rows[o.row].Slide(o.index, o.column);
    move = {o.row, o.column, column};
    return true;
}

}  // namespace

int Generator::MostMoves(int rows) {
    if (rows < 2) return 0;
    // The water of a level starts from its lowest populated row alone.
    Board board(rows);
    board.Add(rows - 1, 0, 1, 0);
    Water water = LevelWater(board);
    Board last(rows);
    last.Add(0, 0, 1, 0);
    last.Add(1, 0, 1, 0);
    int alive = 0;
    while (water.AliveAtRest(last, alive)) ++alive;
    // Alive at rest after moves 0 to alive - 1: the winning move can be the one after those.
    return alive;
}

std::optional<Design> Generator::Draw(std::mt19937& rng, int rows, int moves) {
    if (moves < 1 || moves > MostMoves(rows)) return std::nullopt;
    // Moves that clear rows, and slides that set them up: every clear but the first puts back
    // rows above one the board has, the first needs a row of its own below them.
    const int clearsMost = std::min(moves, rows - 1);
    // A clear puts back at most seven rows (the slid group, six risers and the cell it slides
    // from share one row), eight with a row of its own under them.
    const int clearsLeast = std::max(1, (rows + 6) / 8);
    if (clearsMost < clearsLeast) return std::nullopt;
    const int setupsLeast = moves - clearsMost;
    const int setupsMost = std::min(moves - clearsLeast, 4);
    if (setupsLeast > setupsMost) return std::nullopt;
    const int setups = GenDraw(rng, setupsLeast, std::min(setupsMost, setupsLeast + 1));
    const int clears = moves - setups;
    // Rows per clear, and which clears put a row of their own under theirs.
    std::vector<int> cleared(static_cast<size_t>(clears), 1);
    std::vector<bool> bottom(static_cast<size_t>(clears), false);
    bottom[0] = true;  // the clear that wins, undone first, on the empty board
    for (int extra = rows - clears - 1, guard = 0; extra > 0 && guard < 1000; ++guard) {
        size_t i = static_cast<size_t>(GenDraw(rng, 0, clears - 1));
        if (GenDraw(rng, 0, 4) == 0 && !bottom[i]) {
            bottom[i] = true;
            --extra;
        } else if (cleared[i] < 7) {
            ++cleared[i];
            --extra;
        }
    }
    int planned = 0;
    for (int i = 0; i < clears; ++i)
        planned += cleared[static_cast<size_t>(i)] + (bottom[static_cast<size_t>(i)] ? 1 : 0);
    if (planned != rows) return std::nullopt;
    // The order of play: a setup comes before a clear, and no move but the last may leave the
    // water over the lowest row by more than it allows (each move raises it a row, each clear
    // gives a row back).
    std::vector<int> order;  // forward: -1 a setup, else the index of a clear
    {
        std::vector<int> setupsBefore(static_cast<size_t>(clears), 0);
        for (int s = 0; s < setups; ++s) ++setupsBefore[static_cast<size_t>(GenDraw(rng, 0, clears - 1))];
        for (int i = clears - 1; i >= 0; --i) {
            for (int s = 0; s < setupsBefore[static_cast<size_t>(i)]; ++s) order.push_back(-1);
            order.push_back(i);
        }
        int breath = 4;
        for (size_t j = 0; j + 1 < order.size(); ++j) {
            breath += order[j] < 0 ? -1 : cleared[static_cast<size_t>(order[j])] - 1;
            if (breath < 0) return std::nullopt;
        }
    }
    const bool narrow = rows > kNarrowAbove;
    Design design;
    Board board(0);
    for (int j = static_cast<int>(order.size()) - 1; j >= 0; --j) {
        Board before;
        Move move;
        bool undone = false;
        for (int attempt = 0; attempt < 30 && !undone; ++attempt) {
            if (order[static_cast<size_t>(j)] < 0)
                undone = !design.line.empty() && GenUndoSetup(rng, board, design.line.front(), before, move);
            else
                undone = GenUndoClear(rng, board, cleared[static_cast<size_t>(order[static_cast<size_t>(j)])],
                                      bottom[static_cast<size_t>(order[static_cast<size_t>(j)])],
                                      narrow && attempt < kNarrowAttempts, before, move);
        }
        if (!undone) return std::nullopt;
        board = std::move(before);
        design.line.insert(design.line.begin(), move);
    }
    if (board.RowCount() != rows || board.LowestPopulatedRow() != rows - 1 || !MoveRules::Settled(board))
        return std::nullopt;
    // The line wins in time for a patient player.
    Water water = LevelWater(board);
    Board played = board;
    for (size_t j = 0; j < design.line.size(); ++j) {
        if (!MoveRules::IsLegal(played, design.line[j])) return std::nullopt;
        MoveOutcome outcome = PatientPlay::Play(played, design.line[j], water, static_cast<int>(j));
        if (outcome.drowned || outcome.won != (j + 1 == design.line.size())) return std::nullopt;
    }
    design.board = std::move(board);
    return design;
}

std::optional<Board> Generator::Generate(const GeneratorOptions& options) {
    if (options.moves < 1 || options.moves > MostMoves(options.rows)) return std::nullopt;
    std::mt19937 rng(options.seed);
    SolveLimits limits;
    limits.maxStates = options.maxStates;
    auto tell = [&](const std::string& line) {
        if (options.progress) options.progress(line);
    };
    int undrawn = 0;
    for (int t = 1; t <= options.tries; ++t) {
        std::optional<Design> design = Draw(rng, options.rows, options.moves);
        if (!design) {
            // Draws that lead nowhere are cheap: told in bulk.
            if (++undrawn % 50 == 0) tell(std::to_string(undrawn) + " draws led to no design");
            --t;
            if (undrawn > 50 * options.tries) break;
            continue;
        }
        Water water = LevelWater(design->board);
        SolveResult result = Solver::Solve(design->board, water, 0, limits);
        std::string head = "design " + std::to_string(t) + " of " + std::to_string(options.tries) + ": ";
        if (result.gaveUp) {
            tell(head + "the solver gave up after " + std::to_string(result.states) + " states");
            continue;
        }
        if (!result.solvable || result.moves != options.moves) {
            tell(head +
                 (result.solvable ? "won in " + std::to_string(result.moves) + " moves" : "not won in time") +
                 " (" + std::to_string(result.states) + " states)");
            continue;
        }
        if (LevelCheck::FindDrownLine(design->board, water).empty()) {
            tell(head + "needless moves never drown a character");
            continue;
        }
        tell(head + "proven: " + std::to_string(result.moves) + " moves at the least (" +
             std::to_string(result.states) + " states)");
        return design->board;
    }
    return std::nullopt;
}

std::string Generator::LevelText(const Board& board, bool rest) {
    std::string s = "{\"Items\":[";
    for (int r = 0; r < board.RowCount(); ++r) {
        const Row& row = board.rows[r];
        for (int i = 0; i < row.count; ++i) {
            const Group& g = row.groups[i];
            s += "\"" + std::to_string(g.column) + "+" + std::to_string(g.width) + "+" + std::to_string(r) +
                 "+" + std::to_string(g.color) + "\",";
        }
    }
    s += "\"" + std::to_string(board.RowCount()) + "\"]";
    if (rest) s += ",\"rest\":true";
    s += "}";
    return s;
}

}  // namespace Velloren::solver
