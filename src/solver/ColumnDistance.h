#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "solver/Board.h"

namespace Velloren::solver {

// A lower bound on the slides a win still needs, from the balance of the columns.
//
// Why it never overestimates: a clear removes a full row, exactly one block from every
// column, and floats move blocks straight up. So with R = blocks / 8 rows still to clear and
// n_c blocks in column c, the excess e_c = n_c - R is left as it is by every clear and every
// float (and by presses, which only float), and the board is empty only when every e_c is 0.
// Only a slide changes it: a group of width w slid from column a to b lowers the excess by one
// on the cells it leaves and raises it by one on the cells it enters. Groups keep their width
// and only ever disappear (in a clear), so every later slide is one of a width on the board
// now. A win therefore needs at least as many slides as the fewest such effects that sum to
// minus the excess; the effects are closed under reversal, so that is the distance of the
// excess from zero over them. Where a slide can go along its row is left out, which only
// lowers the count.
class ColumnDistance {
public:
    // A lower bound on the slides a win from `board` needs: the distance itself up to kDepth
    // (looked up in a table built once per set of widths); past it kDepth + 1, or kDepth + 2
    // when no single effect brings the excess within kDepth (tried only when `need`, the value
    // at which the caller prunes, is past kDepth + 1); or the largest excess of a column when
    // that is larger (a slide changes a column's excess by one at most).
    int Slides(const Board& board, int need);

    // Slides() sharpened where it says 0 or 1, on a board where no press moves anything
    // (settled, no group with room above), so that it changes only through slides:
    //   - an excess of zero: no win without a slide (nothing moves without one), and none with
    //     exactly one (it leaves the excess non-zero, and presses after it change no column):
    //     two at least;
    //   - an excess that a single slide's effect cancels allows only the slides with that
    //     effect (a width, the column it leaves and the one it enters); when no group of the
    //     board has such a width and place, with free cells along its row to the target, one
    //     slide cannot win: two.
    int SlidesAtRest(const Board& board, int need);

    // The storage its tables fill: about 4.8 MB for each set of widths met.
    size_t Bytes() const;

    static constexpr int kDepth = 4;

private:
    static constexpr int kColumns = BoardRules::kColumns;
    using Vector = std::array<int, kColumns>;
    struct Widths {
        // Each slide's effect on the excess, and per excess whose columns all lie within
        // [-kDepth, kDepth] (see Index) its distance plus one, or 0 past kDepth.
        std::vector<Vector> effects;
        std::vector<uint8_t> distance;
    };

    // Per column, blocks minus rows still to clear; the widths of the groups as bits. False
    // for an empty board.
    static bool Excess(const Board& board, Vector& excess, unsigned& widths);
    // The distance of `v`, or -1 past kDepth.
    static int Lookup(const Widths& table, const Vector& v);
    // The excesses sum to zero, so the first seven columns name one.
    static size_t Index(const Vector& v);
    const Widths& Table(unsigned widths);

    std::unordered_map<unsigned, Widths> tables_;
};

}  // namespace Velloren::solver
