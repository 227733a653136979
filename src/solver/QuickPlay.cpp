#include "solver/QuickPlay.h"

#include <algorithm>
#include <cstdlib>

#include "solver/MoveRules.h"
#include "solver/Timeline.h"
#include "solver/Timing.h"

namespace Velloren::solver {

QuickWater QuickWater::Start(const Water& water, int moves, bool standing) {
    return {moves, standing ? 0 : water.SettledIndex(moves)};
}

int QuickPlay::DragFrames(const Move& move) {
    if (!move.Slides()) return 1;
    // The press, the pointer's move, then a rise's length per column and a frame for the
    // last slide to arrive.
    return 2 + Timing::Game().riseFrames * std::abs(move.to - move.from) + 1;
}

MoveOutcome QuickPlay::Play(Board& board, const Move& move, const Water& water, const QuickWater& before,
                            QuickWater& after) {
    MoveOutcome out;
    const int lowestBefore = board.LowestPopulatedRow();
    // While the group is dragged the surface climbs towards the target of the moves made.
    const size_t pre = std::min(before.climbs + static_cast<size_t>(DragFrames(move)),
                                std::max(before.climbs, water.SettledIndex(before.moves)));
    after.moves = before.moves + (move.Slides() ? 1 : 0);
    after.climbs = pre;
    if (lowestBefore >= 0 && water.Drowns(static_cast<float>(lowestBefore), water.Surface(pre))) {
        out.drowned = true;
        return out;
    }
    // From the release on, towards the raised target: frame f shows climb pre + f + 1.
    const size_t cap = std::max(pre, water.SettledIndex(after.moves));
    auto surfaceIn = [&](int frame) {
        return water.Surface(std::min(pre + static_cast<size_t>(frame) + 1, cap));
    };

    Board start = board;
    Resolved resolved = MoveRules::Play(board, move);
    const int last = resolved.endFrame + kPressAfterRest;
    after.climbs = std::min(pre + static_cast<size_t>(last) + 1, cap);
    out.cleared = resolved.cleared;
    out.endFrame = resolved.endFrame;
    out.restFrames = last;
    const int lowestAfter = board.LowestPopulatedRow();
    if (lowestAfter >= 0 && water.Drowns(static_cast<float>(lowestAfter), surfaceIn(last))) {
        out.drowned = true;
        return out;
    }
    // The lowest row only rises during a move and the surface only climbs: the frames need
    // watching one by one only when the water would drown the row the move started with.
    if (lowestBefore >= 0 && water.Drowns(static_cast<float>(lowestBefore), surfaceIn(last))) {
        thread_local Timeline timeline;
        board = std::move(start);
        MoveRules::Play(board, move, &timeline);
        const Timing& timing = Timing::Game();
        for (int f = 0; f <= last; ++f) {
            auto y = timeline.SeenLocalY(f, timing);
            // A board seen empty is won: no character drowns from then on.
            if (!y) break;
            if (water.Drowns(*y, surfaceIn(f))) {
                out.drowned = true;
                return out;
            }
        }
    }
    out.won = board.Empty();
    return out;
}

}  // namespace Velloren::solver
