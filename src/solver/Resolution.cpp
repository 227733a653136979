#include "solver/Resolution.h"

#include <algorithm>
#include <array>

#include "solver/Timeline.h"
#include "solver/Timing.h"

namespace Velloren::solver {

namespace {

constexpr int kResolutionTrackedRows = 32;
constexpr int8_t kResolutionNoRow = -1;

// Rows past a mask's reach are looked at in every pass.
bool InMask(uint64_t mask, int row) { return row >= 64 || ((mask >> row) & 1u) != 0; }
uint64_t FromRow(int row) { return row >= 64 ? 0 : ~uint64_t{0} << row; }

template <bool kTimed>
class ResolutionRun {
public:
    ResolutionRun(Board& board, Timeline* timeline)
        : board_(board),
          rows_(board.rows.data()),
          count_(board.RowCount()),
          timeline_(timeline),
          timing_(Timing::Game()),
          lowest_(board.LowestPopulatedRow()) {
        for (int r = 0; r < kResolutionTrackedRows; ++r) origin_[r] = static_cast<int8_t>(r);
    }

    Resolved Run(int row, int index) {
        FloatDragged(row, index);
        for (;;) {
            while (SettlingPass()) {
            }
            // Rows are deleted in scan order; after a deletion the scan goes on at the next
            // index, which now holds what was two rows below.
            bool deleted = false;
            for (int i = 0; i <= lowest_; ++i) {
                if (!rows_[i].Full()) continue;
                deleted = true;
                DeleteRow(i);
            }
            if (!deleted) break;
        }
        if constexpr (kTimed) timeline_->Ended(clock_);
        return {cleared_, clock_, changed_};
    }

private:
    void ListsChanged() {
        if constexpr (kTimed) timeline_->ListsChanged(clock_, board_);
    }
    void RiseStarted(const Group& g, int from) {
        if constexpr (kTimed) timeline_->RiseStarted(clock_, g, from);
    }

    // The dragged group floats first, one row at a time, filed in each row as it arrives; a
    // row it completes is deleted at once.
    void FloatDragged(int row, int index) {
        while (row > 0 && !(rows_[row].groups[index].Cells() & rows_[row - 1].cells)) {
            const Group g = rows_[row].groups[index];
            RiseStarted(g, row);
            clock_ += timing_.riseFrames;
            rows_[row].Erase(index);
            Changed(row);
            Changed(row - 1);
            --row;
            rows_[row].Append(g);
            index = rows_[row].count - 1;
            ListsChanged();
            if (rows_[row].Full()) {
                DeleteRow(row);
                return;
            }
        }
    }

    // Every unmarked group with room rises one row, rows from the top, each row's groups in
    // list order. A group that rose is filed in its new row at once; the groups below see a
    // rising group as free space, so a stacked column rises in one pass.
    //
    // The groups of a row are disjoint, so whether one rises depends only on its row and on
    // the row above as the pass finds it: a row where neither changed since a pass found
    // nothing rising in it has nothing rising now. The first pass looks at every row: the
    // board may not have been at rest.
    bool SettlingPass() {
        uint64_t rose = 0;
        for (int r = 1; r <= lowest_; ++r) {
            if (!InMask(look_, r) && !InMask(rose, r - 1)) continue;
            Row& own = rows_[r];
            Row& above = rows_[r - 1];
            // Every cell under a block: nothing here has room.
            if (!(own.cells & ~above.cells)) continue;
            const uint8_t blocked = above.cells;
            unsigned rising = 0;
            for (int i = 0; i < own.count; ++i) {
                const Group& g = own.groups[i];
                if (!g.marked && !(g.Cells() & blocked)) rising |= 1u << i;
            }
            if (!rising) continue;
            if (r < 64) rose |= uint64_t{1} << r;
            Changed(r);
            Changed(r - 1);
            int kept = 0;
            const int n = own.count;
            for (int i = 0; i < n; ++i) {
                const Group g = own.groups[i];
                if (!(rising & (1u << i))) {
                    own.groups[kept++] = g;
                    continue;
                }
                RiseStarted(g, r);
                own.cells = static_cast<uint8_t>(own.cells & ~g.Cells());
                own.blocks = static_cast<uint8_t>(own.blocks - g.width);
                above.Append(g);
                if (above.Full()) above.groups[above.count - 1].marked = true;
            }
            own.count = static_cast<uint8_t>(kept);
        }
        const bool moved = rose != 0;
        if (moved) ListsChanged();
        // The next pass: the rows that lost groups and the rows that gained them.
        look_ = rose | (rose >> 1);
        // The routine waits until every group is still: the risen ones arrive, or the next
        // frame when none rose.
        clock_ += moved ? timing_.riseFrames : 1;
        return moved;
    }

    // Explodes the row, removes it after the explosion, shifts every row below it up one
    // place, and waits for the shift.
    void DeleteRow(int index) {
        Changed(index);
        // The rows below move up one place; the new bottom row was no row of the board before.
        if (index < kResolutionTrackedRows) {
            for (int r = index; r + 1 < kResolutionTrackedRows; ++r) origin_[r] = origin_[r + 1];
            origin_[kResolutionTrackedRows - 1] = kResolutionNoRow;
        }
        clock_ += timing_.explodeFrames;
        std::copy(rows_ + index + 1, rows_ + count_, rows_ + index);
        static const Row kResolutionEmptyRow{};
        rows_[count_ - 1] = kResolutionEmptyRow;
        // The deleted row was full, so populated: the lowest populated row moved up with it.
        --lowest_;
        if constexpr (kTimed) {
            for (int r = index; r <= lowest_; ++r) {
                const Row& row = rows_[r];
                for (int i = 0; i < row.count; ++i) RiseStarted(row.groups[i], r + 1);
            }
        }
        ListsChanged();
        clock_ += timing_.shiftFrames;
        ++cleared_;
        // Every row from here down has new contents or a new row above it.
        look_ |= FromRow(index);
    }

    // Rows past the mask's reach are not told apart: a search never plays boards that tall.
    void Changed(int row) {
        if (row >= 0 && row < kResolutionTrackedRows && origin_[row] != kResolutionNoRow)
            changed_ |= 1u << origin_[row];
    }

    Board& board_;
    Row* rows_;
    const int count_;
    Timeline* timeline_;
    const Timing& timing_;
    // No row under it is populated.
    int lowest_;
    // The rows the next settling pass looks at.
    uint64_t look_ = ~uint64_t{0};
    int clock_ = 1;
    int cleared_ = 0;
    uint32_t changed_ = 0;
    // Per row now, its number on the board before the move.
    std::array<int8_t, kResolutionTrackedRows> origin_{};
};

}  // namespace

Resolved Resolution::Run(Board& board, int row, int index, Timeline* timeline) {
    if (timeline) return ResolutionRun<true>(board, timeline).Run(row, index);
    return ResolutionRun<false>(board, nullptr).Run(row, index);
}

}  // namespace Velloren::solver
