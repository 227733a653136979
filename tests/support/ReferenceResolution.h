#pragma once

#include <array>

#include "solver/Board.h"
#include "solver/Move.h"
#include "solver/MoveRules.h"
#include "solver/Timeline.h"
#include "solver/Timing.h"

namespace testsupport::reference {

using namespace Velloren;
using namespace Velloren::solver;

// The release's resolution as first written: every pass looks at every row. Kept as the
// oracle the game's resolution, which skips rows where nothing can have changed, is held
// against.
// The release's resolution, step by step as the game's routine takes it, with the frame each
// step happens in (frame 0 is the release; the routine first looks at the group in frame 1).
class FirstResolution {
public:
    FirstResolution(Board& board, Timeline* timeline)
        : board_(board), timeline_(timeline), timing_(Timing::Game()) {}

    Resolved Run(int row, int index) {
        FloatDragged(row, index);
        for (;;) {
            while (SettlingPass()) {
            }
            // Rows are deleted in scan order; after a deletion the scan goes on at the next
            // index, which now holds what was two rows below.
            bool changed = false;
            for (int i = 0; i < board_.RowCount(); ++i) {
                if (!board_.rows[i].Full()) continue;
                changed = true;
                DeleteRow(i);
            }
            if (!changed) break;
        }
        if (timeline_) timeline_->Ended(clock_);
        return {cleared_, clock_, rowsChanged_};
    }

private:
    void ListsChanged() {
        if (timeline_) timeline_->ListsChanged(clock_, board_);
    }
    void RiseStarted(const Group& g, int from) {
        if (timeline_) timeline_->RiseStarted(clock_, g, from);
    }

    // The dragged group floats first, one row at a time, filed in each row as it arrives; a
    // row it completes is deleted at once.
    void FloatDragged(int row, int index) {
        while (row > 0 && !(board_.rows[row].groups[index].Cells() & board_.rows[row - 1].Cells())) {
            Group g = board_.rows[row].groups[index];
            RiseStarted(g, row);
            clock_ += timing_.riseFrames;
            board_.rows[row].Erase(index);
            Changed(row);
            Changed(row - 1);
            --row;
            board_.rows[row].Append(g);
            index = board_.rows[row].count - 1;
            ListsChanged();
            if (board_.rows[row].Full()) {
                DeleteRow(row);
                return;
            }
        }
    }

    // Every unmarked group with room rises one row, rows from the top, each row's groups in
    // list order. A group that rose is filed in its new row at once; the groups below see a
    // rising group as free space, so a stacked column rises in one pass.
    bool SettlingPass() {
        bool moved = false;
        for (int r = 1; r < board_.RowCount(); ++r) {
            if (!AnyRises(board_.rows[r], board_.rows[r - 1])) continue;
            const Row copy = board_.rows[r];
            for (int i = 0; i < copy.count; ++i) {
                const Group& g = copy.groups[i];
                Row& above = board_.rows[r - 1];
                // Groups that rose out of the row above this pass left its list: free space.
                if (g.marked || (g.Cells() & above.Cells())) continue;
                moved = true;
                RiseStarted(g, r);
                Row& own = board_.rows[r];
                own.Erase(own.GroupAt(g.column));
                above.Append(g);
                Changed(r);
                Changed(r - 1);
                if (above.Full()) above.groups[above.count - 1].marked = true;
            }
        }
        if (moved) ListsChanged();
        // The routine waits until every group is still: the risen ones arrive, or the next
        // frame when none rose.
        clock_ += moved ? timing_.riseFrames : 1;
        return moved;
    }

    static bool AnyRises(const Row& row, const Row& above) {
        for (int i = 0; i < row.count; ++i)
            if (!row.groups[i].marked && !(row.groups[i].Cells() & above.Cells())) return true;
        return false;
    }

    // Explodes the row, removes it after the explosion, shifts every row below it up one
    // place, and waits for the shift.
    void DeleteRow(int index) {
        Changed(index);
        // The rows below move up one place; the new bottom row was no row of the board before.
        if (index < kTrackedRows) {
            for (int r = index; r + 1 < kTrackedRows; ++r) origin_[r] = origin_[r + 1];
            origin_[kTrackedRows - 1] = kNoRow;
        }
        clock_ += timing_.explodeFrames;
        board_.rows.erase(board_.rows.begin() + index);
        board_.rows.emplace_back();
        for (int r = index; r < board_.RowCount(); ++r) {
            const Row& row = board_.rows[r];
            for (int i = 0; i < row.count; ++i) RiseStarted(row.groups[i], r + 1);
        }
        ListsChanged();
        clock_ += timing_.shiftFrames;
        ++cleared_;
    }

    static constexpr int kTrackedRows = 32;
    static constexpr int8_t kNoRow = -1;
    static std::array<int8_t, kTrackedRows> Numbered() {
        std::array<int8_t, kTrackedRows> a{};
        for (int r = 0; r < kTrackedRows; ++r) a[r] = static_cast<int8_t>(r);
        return a;
    }
    // Rows past the mask's reach are not told apart: a search never plays boards that tall.
    void Changed(int row) {
        if (row >= 0 && row < kTrackedRows && origin_[row] != kNoRow) rowsChanged_ |= 1u << origin_[row];
    }

    Board& board_;
    Timeline* timeline_;
    const Timing& timing_;
    int clock_ = 1;
    int cleared_ = 0;
    uint32_t rowsChanged_ = 0;
    // Per row now, its number on the board before the move.
    std::array<int8_t, kTrackedRows> origin_ = Numbered();
};

// Plays a legal move as MoveRules::Play does, with the resolution above.
inline Resolved PlayAsFirstWritten(Board& board, const Move& move, Timeline* timeline) {
    Row& row = board.rows[move.row];
    int index = row.GroupAt(move.from);
    row.Slide(index, move.to);
    if (timeline) timeline->Start(board);
    Resolved resolved = FirstResolution(board, timeline).Run(move.row, index);
    if (move.row < 32) resolved.rowsChanged |= 1u << move.row;
    return resolved;
}

}  // namespace testsupport::reference
