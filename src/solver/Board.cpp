/*
 * Implements the searching, editing and comparing of the solver's board. Each row keeps a list of
 * groups beside a bit mask of covered cells and a block count, and edits must keep all three in
 * step.
 */
#include "solver/Board.h"

namespace Velloren::solver {

void Row::Erase(int index) {
    // Mask and block count are updated first, because the shift below overwrites groups[index].
    // Shifting, not swapping in the last group, preserves the filing order.
    cells &= static_cast<uint8_t>(~groups[index].Cells());
    blocks = static_cast<uint8_t>(blocks - groups[index].width);
    for (int i = index; i + 1 < count; ++i) groups[i] = groups[i + 1];
    --count;
}

int Row::GroupAt(int column) const {
    for (int i = 0; i < count; ++i)
        if (groups[i].column == column) return i;
    return -1;
}

int Row::GroupCovering(int column) const {
    for (int i = 0; i < count; ++i)
        if (column >= groups[i].column && column < groups[i].End()) return i;
    return -1;
}

bool Board::Empty() const {
    for (const Row& r : rows)
        if (!r.Empty()) return false;
    return true;
}

int Board::Blocks() const {
    int n = 0;
    for (const Row& r : rows) n += r.Blocks();
    return n;
}

int Board::LowestPopulatedRow() const {
    for (int i = RowCount() - 1; i >= 0; --i)
        if (!rows[i].Empty()) return i;
    return -1;
}

bool Board::Add(int row, int column, int width, int color) {
    // These checks come before the narrowing casts and the bit shift, so both work on values
    // within the row.
    if (row < 0 || row >= RowCount() || width < 1 || column < 0 || column + width > BoardRules::kColumns)
        return false;
    Group g;
    g.column = static_cast<int8_t>(column);
    g.width = static_cast<int8_t>(width);
    g.color = color;
    Row& r = rows[row];
    // One bit per column makes overlap a single AND: column 2 with width 3 is 0b00011100, which
    // collides with any group covering columns 2 to 4.
    if (r.Cells() & g.Cells()) return false;
    r.Append(g);
    return true;
}

// Groups are compared by list position, so the same groups filed in another order count as
// different. The id is not compared.
bool Board::SameAs(const Board& other, bool withColors) const {
    if (RowCount() != other.RowCount()) return false;
    for (int r = 0; r < RowCount(); ++r) {
        const Row& a = rows[r];
        const Row& b = other.rows[r];
        if (a.count != b.count) return false;
        for (int i = 0; i < a.count; ++i) {
            const Group& x = a.groups[i];
            const Group& y = b.groups[i];
            if (x.column != y.column || x.width != y.width || x.marked != y.marked) return false;
            if (withColors && x.color != y.color) return false;
        }
    }
    return true;
}

std::string Board::Describe() const {
    std::string out;
    for (int r = 0; r < RowCount(); ++r) {
        out += std::to_string(r) + ":";
        const Row& row = rows[r];
        for (int i = 0; i < row.count; ++i) {
            const Group& g = row.groups[i];
            // Row 3 with a group of two at column 0 and a marked single at column 4 reads "3: 0+2
            // 4+1*".
            out += " " + std::to_string(g.column) + "+" + std::to_string(g.width) + (g.marked ? "*" : "");
        }
        out += "\n";
    }
    return out;
}

}  // namespace Velloren::solver
