/*
 * Works out which slides and presses a board allows and plays one of them. Listing goes row by
 * row: occupied cells become bit masks, the masks give each group's reach, and whether the board
 * is settled decides if presses that slide nothing are listed too. Playing changes the caller's
 * board in place, first the slide and then the resolution, and does not check legality itself, so
 * a move must come from the listing or pass the legality check first.
 */
#include "solver/MoveRules.h"

#include <algorithm>
#include <array>
#include <bit>

#include "solver/Resolution.h"
#include "solver/Timeline.h"

namespace Velloren::solver {

namespace {

// The farthest columns the group at `index` of `row` can slide to, along its row while the
// cells are free: up to the nearest other group's cells on either side.
[[gnu::always_inline]] inline void SlideRange(const Row& row, int index, int& lowest, int& highest) {
    const Group& g = row.groups[index];
    const unsigned others = row.Cells() & ~unsigned{g.Cells()};
    const unsigned left = others & ((1u << g.column) - 1u);
    // The bit width is one past the highest occupied column on the left, or 0 when none is. With
    // others in columns 0 and 6 and a group two wide at column 2, lowest is 1; on the right the
    // mask shifted by 4 has two free cells, so highest is 2 + 2 = 4.
    lowest = std::bit_width(left);
    const unsigned right = others >> g.End();
    highest = right ? g.column + std::countr_zero(right) : BoardRules::kColumns - g.width;
}

}  // namespace

bool MoveRules::HasRoomAbove(const Board& board, int row, int index) {
    if (row <= 0) return false;
    return !(board.rows[row].groups[index].Cells() & board.rows[row - 1].Cells());
}

bool MoveRules::PressMayMove(const Board& board) {
    if (!Settled(board)) return true;
    // Settled ignores marked groups, so on a settled board this scan can still find a marked one
    // with room.
    for (int r = 1; r < board.RowCount(); ++r)
        for (int i = 0; i < board.rows[r].count; ++i)
            if (HasRoomAbove(board, r, i)) return true;
    return false;
}

bool MoveRules::Settled(const Board& board) {
    for (int r = 0; r < board.RowCount(); ++r) {
        const Row& row = board.rows[r];
        if (row.Full()) return false;
        // A row whose every cell is under a block has no group with room.
        if (r == 0 || !(row.cells & ~board.rows[r - 1].cells)) continue;
        for (int i = 0; i < row.count; ++i)
            if (!row.groups[i].marked && HasRoomAbove(board, r, i)) return false;
    }
    return true;
}

void MoveRules::Moves(const Board& board, std::vector<Move>& out, std::vector<int>* indexes) {
    out.clear();
    thread_local std::vector<int> unused;
    std::vector<int>& groups = indexes ? *indexes : unused;
    groups.clear();
    const bool settled = Settled(board);
    for (int r = 0; r < board.RowCount(); ++r) RowMoves(board, r, settled, out, groups);
}

void MoveRules::RowMoves(const Board& board, int r, bool settled, std::vector<Move>& out,
                         std::vector<int>& indexes) {
    const Row& row = board.rows[r];
    if (row.count == 0) return;
    // The list index of the group whose leftmost block is in each column.
    int8_t at[BoardRules::kColumns];
    std::fill(std::begin(at), std::end(at), int8_t{-1});
    unsigned starts = 0;
    for (int i = 0; i < row.count; ++i) {
        at[row.groups[i].column] = static_cast<int8_t>(i);
        starts |= 1u << row.groups[i].column;
    }
    // Clearing the lowest set bit visits groups by column, whatever their order in the list.
    for (; starts; starts &= starts - 1) {
        const int column = std::countr_zero(starts);
        const int index = at[column];
        int lowest = 0, highest = 0;
        SlideRange(row, index, lowest, highest);
        // The nearer target first, to the left before the right at equal distance.
        const int left = column - lowest, right = highest - column;
        // From column 3 with a range of 1 to 4, left is 2 and right is 1, so the targets come as
        // 2, 4, 1.
        const int both = std::min(left, right);
        for (int d = 1; d <= both; ++d) {
            out.push_back({r, column, column - d});
            out.push_back({r, column, column + d});
        }
        for (int d = both + 1; d <= left; ++d) out.push_back({r, column, column - d});
        for (int d = both + 1; d <= right; ++d) out.push_back({r, column, column + d});
        if (!settled || HasRoomAbove(board, r, index)) out.push_back({r, column, column});
        // Gives every move just added this group's index; it relies on both vectors having equal
        // length on entry.
        indexes.resize(out.size(), index);
    }
}

bool MoveRules::IsLegal(const Board& board, const Move& move) {
    if (move.row < 0 || move.row >= board.RowCount()) return false;
    const Row& row = board.rows[move.row];
    int index = row.GroupAt(move.from);
    if (index < 0) return false;
    int lowest = 0, highest = 0;
    SlideRange(row, index, lowest, highest);
    // The range includes the group's own column, so a press without a slide is legal even where
    // Moves omits it.
    return move.to >= lowest && move.to <= highest;
}

Resolved MoveRules::Play(Board& board, const Move& move, Timeline* timeline) {
    Row& row = board.rows[move.row];
    int index = row.GroupAt(move.from);
    row.Slide(index, move.to);
    if (timeline) timeline->Start(board);
    Resolved resolved = Resolution::Run(board, move.row, index, timeline);
    // Resolution does not see the slide itself, so the row is added here; the guard avoids
    // shifting past the mask's 32 bits.
    if (move.row < 32) resolved.rowsChanged |= 1u << move.row;
    return resolved;
}

}  // namespace Velloren::solver
