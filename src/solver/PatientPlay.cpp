#include "solver/PatientPlay.h"

#include <algorithm>
#include <utility>

#include "solver/MoveRules.h"

namespace Velloren::solver {

MoveOutcome PatientPlay::Play(Board& board, const Move& move, const Water& water, int movesBefore) {
    MoveOutcome out;
    int lowestBefore = board.LowestPopulatedRow();
    int movesAfter = movesBefore + (move.Slides() ? 1 : 0);
    // The lowest row only ever rises during a move and the surface only climbs: the frames
    // need watching one by one only when the water would drown the row as it stood.
    bool watch = move.Slides() && lowestBefore >= 0 &&
                 water.Drowns(static_cast<float>(lowestBefore), water.Settled(movesAfter));
    Resolved resolved;
    if (watch) {
        // Most such moves leave the row where it was, and drown at rest: the frames are
        // watched only for a move that lifts the row in time to live at the end.
        // Kept per thread so that a search reuses their storage.
        thread_local Board played;
        thread_local Timeline timeline;
        played.rows = board.rows;
        resolved = MoveRules::Play(played, move);
        if (played.Empty() || water.AliveAtRest(played, movesAfter)) {
            resolved = MoveRules::Play(board, move, &timeline);
            out.drowned = DrownFrame(timeline, water, movesBefore) >= 0;
        } else {
            // The board as the move left it, without a copy.
            std::swap(board.rows, played.rows);
        }
    } else {
        resolved = MoveRules::Play(board, move);
    }
    out.cleared = resolved.cleared;
    out.rowsChanged = resolved.rowsChanged;
    out.endFrame = resolved.endFrame;
    out.won = board.Empty();
    if (!out.won && !water.AliveAtRest(board, movesAfter)) out.drowned = true;
    if (out.drowned) out.won = false;
    out.restFrames = std::max(resolved.endFrame, move.Slides() ? water.FramesToSettle(movesBefore) : 0);
    return out;
}

int PatientPlay::DrownFrame(const Timeline& timeline, const Water& water, int movesBefore) {
    const Timing& timing = Timing::Game();
    auto before = timeline.SeenLocalY(0, timing);
    if (!before) return -1;
    // What the characters see only rises from the row the move started with, so nothing
    // drowns them before the water would drown them at that row.
    int first = water.FirstDrowningFrame(movesBefore, *before);
    if (first < 0) return -1;
    int last = std::max(timeline.endFrame() + 2, water.FramesToSettle(movesBefore) + 1);
    for (int f = first; f <= last; ++f) {
        auto y = timeline.SeenLocalY(f, timing);
        // A board seen empty is won: no character drowns from then on.
        if (!y) return -1;
        if (water.Drowns(*y, water.SurfaceDuring(movesBefore, f))) return f;
    }
    return -1;
}

int PatientPlay::DrownFrame(const Board& board, const Move& move, const Water& water, int movesBefore) {
    // Without a slide the water stays where it stopped, and the lowest row only rises.
    if (!move.Slides()) return -1;
    Board copy = board;
    Timeline timeline;
    MoveRules::Play(copy, move, &timeline);
    return DrownFrame(timeline, water, movesBefore);
}

}  // namespace Velloren::solver
