#include "solver/Generator.h"

#include "solver/LevelCheck.h"
#include "solver/MoveRules.h"
#include "solver/Solver.h"

namespace Velloren::solver {

namespace {

int Draw(std::mt19937& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

// Lays out one row under a row whose cells are `above` (0 for row 0): groups left to right
// with gaps, each hanging under at least one block above, at most `most` blocks.
Row RandomRow(std::mt19937& rng, uint8_t above, bool top, int most) {
    Row row;
    int blocks = 0;
    int column = Draw(rng, 0, 2);
    while (column < BoardRules::kColumns && blocks < most) {
        int width = Draw(rng, 1, 4);
        if (column + width > BoardRules::kColumns) width = BoardRules::kColumns - column;
        if (blocks + width > most) width = most - blocks;
        Group g;
        g.column = static_cast<int8_t>(column);
        g.width = static_cast<int8_t>(width);
        g.color = Draw(rng, 0, Generator::kColors - 1);
        if (top || (g.Cells() & above)) {
            row.Append(g);
            blocks += width;
            column += width;
        }
        // A gap, usually: groups side by side slide as neighbours do.
        column += Draw(rng, 0, 3) == 0 ? 0 : Draw(rng, 1, 2);
    }
    return row;
}

}  // namespace

Board Generator::RandomBoard(std::mt19937& rng, int rows) {
    for (;;) {
        Board board(rows);
        uint8_t above = 0;
        for (int r = 0; r < rows; ++r) {
            board.rows[r] = RandomRow(rng, above, r == 0, BoardRules::kFullRowAbove);
            above = board.rows[r].Cells();
        }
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
        if (excess != 0 || board.Blocks() == 0 || !MoveRules::Settled(board)) continue;
        return board;
    }
}

std::optional<Board> Generator::Generate(const GeneratorOptions& options) {
    std::mt19937 rng(options.seed);
    SolveLimits limits;
    limits.maxStates = options.maxStates;
    for (int t = 0; t < options.tries; ++t) {
        Board board = RandomBoard(rng, options.rows);
        Water water = Water::AtLevelStart(Water::GameParams(options.rows), board);
        SolveResult result = Solver::Solve(board, water, 0, limits);
        if (!result.solvable || result.moves != options.moves) continue;
        if (LevelCheck::FindDrownLine(board, water).empty()) continue;
        return board;
    }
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
