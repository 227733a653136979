#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/BoardRules.h"

namespace Velloren::solver {

// One block group of the model.
struct Group {
    int8_t column = 0;  // of its leftmost block
    int8_t width = 1;
    // Rose into a row that was full right after: it never floats in a settling pass again.
    bool marked = false;
    // Names the group through one timed resolution; no rule reads it.
    uint8_t id = 0;
    // Carried so the model's board can be held against the game's; no rule reads it.
    int color = 0;

    int End() const { return column + width; }
    // The cells it covers, one bit per column.
    uint8_t Cells() const { return static_cast<uint8_t>(((1u << width) - 1u) << column); }
};

// One row: its groups in filing order, which decides the order of a settling pass and which
// group is the row's first. The cells and the block count are kept by the operations below:
// change groups' places and widths only through them.
struct Row {
    std::array<Group, BoardRules::kColumns> groups{};
    uint8_t count = 0;
    uint8_t cells = 0;
    uint8_t blocks = 0;

    int Blocks() const { return blocks; }
    uint8_t Cells() const { return cells; }
    bool Full() const { return BoardRules::IsFull(blocks); }
    bool Empty() const { return count == 0; }
    void Append(const Group& g) {
        groups[count++] = g;
        cells |= g.Cells();
        blocks = static_cast<uint8_t>(blocks + g.width);
    }
    void Erase(int index);
    void Slide(int index, int column) {
        cells &= static_cast<uint8_t>(~groups[index].Cells());
        groups[index].column = static_cast<int8_t>(column);
        cells |= groups[index].Cells();
    }
    void Clear() { count = cells = blocks = 0; }
    // The index of the group whose leftmost block is in `column`, or -1.
    int GroupAt(int column) const;
    // The index of the group covering `column`, or -1.
    int GroupCovering(int column) const;
};

// The board as plain data: rows from the top, each with its groups in filing order.
class Board {
public:
    std::vector<Row> rows;

    explicit Board(int rowCount = 0) : rows(static_cast<size_t>(rowCount)) {}

    int RowCount() const { return static_cast<int>(rows.size()); }
    bool Empty() const;
    int Blocks() const;
    // The populated row with the highest index (lowest on screen), or -1 when none is.
    int LowestPopulatedRow() const;

    // Adds a group at the end of its row's list; false when the row does not exist, the group
    // leaves the board or covers a cell another group covers.
    bool Add(int row, int column, int width, int color);

    // Equal rows, groups in the same order with the same place, width and mark; colours
    // too when `withColors`.
    bool SameAs(const Board& other, bool withColors) const;
    // One line per row: "[c+w] [c+w*]" for groups in list order (* marks a marked group).
    std::string Describe() const;
};

}  // namespace Velloren::solver
