#include "solver/Generator.h"

#include <vector>

#include "rules/HazardLayout.h"
#include "solver/LevelCheck.h"
#include "solver/MoveRules.h"
#include "solver/Solver.h"

namespace Velloren::solver {

namespace {

int Draw(std::mt19937& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

// Lays out one row of `blocks` blocks under a row whose cells are `above`: random widths
// up to four, the free cells spread between them, each group hanging under at least one
// block above (any group in row 0). False when no such layout turned up.
bool RandomRow(std::mt19937& rng, uint8_t above, bool top, int blocks, Row& out) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::vector<int> widths;
        for (int left = blocks; left > 0;) {
            int w = std::min(left, Draw(rng, 1, 4));
            widths.push_back(w);
            left -= w;
        }
        std::vector<int> gaps(widths.size() + 1, 0);
        for (int g = 0; g < BoardRules::kColumns - blocks; ++g)
            ++gaps[Draw(rng, 0, static_cast<int>(widths.size()))];
        Row row;
        int column = gaps[0];
        bool hangs = true;
        for (size_t i = 0; i < widths.size() && hangs; ++i) {
            Group g;
            g.column = static_cast<int8_t>(column);
            g.width = static_cast<int8_t>(widths[i]);
            g.color = Draw(rng, 0, Generator::kColors - 1);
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
                RandomRow(rng, above, r == 0, Draw(rng, fewest, BoardRules::kFullRowAbove), board.rows[r]);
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

}  // namespace

int Generator::MostMoves(int rows) {
    if (rows < 2) return 0;
    // The water of a level starts from its lowest populated row alone.
    Board board(rows);
    board.Add(rows - 1, 0, 1, 0);
    Water water = LevelWater(board);
    Board top(rows);
    top.Add(0, 0, 1, 0);
    int alive = 0;
    while (water.AliveAtRest(top, alive)) ++alive;
    // Alive at rest after moves 0 to alive - 1: the winning move can be the one after those.
    return alive;
}

std::optional<Board> Generator::Generate(const GeneratorOptions& options) {
    if (options.moves < 1 || options.moves > MostMoves(options.rows)) return std::nullopt;
    std::mt19937 rng(options.seed);
    SolveLimits limits;
    limits.maxStates = options.maxStates;
    int winnable = 0;
    for (int t = 0; t < options.tries; ++t) {
        if (options.progress && t > 0 && options.progressEvery > 0 && t % options.progressEvery == 0)
            options.progress(t, winnable);
        Board board = RandomBoard(rng, options.rows);
        Water water = LevelWater(board);
        SolveResult result = Solver::Solve(board, water, 0, limits);
        if (result.solvable && result.moves != options.moves) ++winnable;
        if (!result.solvable || result.moves != options.moves) continue;
        if (LevelCheck::FindDrownLine(board, water).empty()) continue;
        return board;
    }
    if (options.progress) options.progress(options.tries, winnable);
    return std::nullopt;
}

std::string Generator::LevelText(const Board& board) {
    std::string s = "{\"Items\":[";
    for (int r = 0; r < board.RowCount(); ++r) {
        const Row& row = board.rows[r];
        for (int i = 0; i < row.count; ++i) {
            const Group& g = row.groups[i];
            s += "\"" + std::to_string(g.column) + "+" + std::to_string(g.width) + "+" + std::to_string(r) +
                 "+" + std::to_string(g.color) + "\",";
        }
    }
    s += "\"" + std::to_string(board.RowCount()) + "\"]}";
    return s;
}

}  // namespace Velloren::solver
