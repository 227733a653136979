#pragma once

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
};

}  // namespace Velloren::solver
