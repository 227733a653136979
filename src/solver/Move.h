#pragma once

#include <cstdint>

namespace Velloren::solver {

// A player's move: press the group whose leftmost block stands in (row, from), drag it so
// that its leftmost block ends in column `to`, release. `to == from` is a press and release
// that slides nothing: the water stays, but the release still resolves the board.
struct Move {
    int row = 0;
    int from = 0;
    int to = 0;

    bool Slides() const { return from != to; }
    bool operator==(const Move&) const = default;

    // Sixteen bits, for searches that keep a move with every board they store.
    uint16_t Packed() const { return static_cast<uint16_t>(row | (from << 5) | (to << 8)); }
    static Move Unpacked(uint16_t v) { return {v & 31, (v >> 5) & 7, (v >> 8) & 7}; }
};

}  // namespace Velloren::solver
