#include "solver/Timeline.h"

namespace Velloren::solver {

namespace {

int FirstOfLowest(const Board& board) {
    int row = board.LowestPopulatedRow();
    return row < 0 ? -1 : board.rows[row].groups[0].id;
}

}  // namespace

void Timeline::Start(Board& board) {
    lowest_.clear();
    rises_.clear();
    startRow_.clear();
    endFrame_ = 0;
    int id = 0;
    for (int r = 0; r < board.RowCount(); ++r) {
        Row& row = board.rows[r];
        for (int i = 0; i < row.count; ++i) {
            row.groups[i].id = static_cast<uint8_t>(id++);
            startRow_.push_back(r);
        }
    }
    // Before the release: as the board stands.
    lowest_.push_back({-1, FirstOfLowest(board)});
}

void Timeline::ListsChanged(int frame, const Board& board) {
    int id = FirstOfLowest(board);
    if (lowest_.back().id == id) return;
    if (lowest_.back().frame == frame)
        lowest_.back().id = id;
    else
        lowest_.push_back({frame, id});
}

void Timeline::RiseStarted(int frame, const Group& group, int from) {
    rises_.push_back({frame, group.id, from});
}

std::optional<float> Timeline::SeenLocalY(int frame, const Timing& timing) const {
    int id = -1;
    for (const Lowest& l : lowest_)
        if (l.frame <= frame - 1) id = l.id;
    if (id < 0) return std::nullopt;
    // The slide step of frame - 1 placed the group: a rise started before that frame had run
    // frame - 1 - start of its steps.
    const Rise* latest = nullptr;
    for (const Rise& r : rises_)
        if (r.id == id && r.frame <= frame - 2) latest = &r;
    if (!latest) return static_cast<float>(startRow_[static_cast<size_t>(id)]);
    return timing.RisePosition(latest->from, frame - 1 - latest->frame);
}

}  // namespace Velloren::solver
