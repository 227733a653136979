#pragma once

#include <optional>
#include <vector>

#include "solver/Board.h"
#include "solver/Timing.h"

namespace Velloren::solver {

// What the characters see of the board, frame by frame, while one move resolves: frame 0 is
// the frame of the release. A character reads the lists as the previous frame's resolution
// left them and each group where the previous frame's slide step put it.
class Timeline {
public:
    // Names every group of `board` (the board as the release finds it) by its `id`.
    void Start(Board& board);
    // The resolution changed the row lists in `frame`.
    void ListsChanged(int frame, const Board& board);
    // The resolution started a one-row rise of `group` from row `from` in `frame`.
    void RiseStarted(int frame, const Group& group, int from);
    void Ended(int frame) { endFrame_ = frame; }

    // The frame in which the resolution ended.
    int endFrame() const { return endFrame_; }
    // The local row coordinate of the lowest populated row's first group as the characters
    // see it in `frame`, or none when the board they see is empty.
    std::optional<float> SeenLocalY(int frame, const Timing& timing) const;

private:
    struct Lowest {
        int frame;
        int id;  // -1: no row is populated
    };
    struct Rise {
        int frame;
        int id;
        int from;
    };
    std::vector<Lowest> lowest_;
    std::vector<Rise> rises_;
    std::vector<int> startRow_;
    int endFrame_ = 0;
};

}  // namespace Velloren::solver
