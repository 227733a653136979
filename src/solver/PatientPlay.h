#pragma once

#include <cstdint>

#include "solver/Board.h"
#include "solver/Move.h"
#include "solver/Timeline.h"
#include "solver/Water.h"

namespace Velloren::solver {

// What one move did for a patient player.
struct MoveOutcome {
    int cleared = 0;
    // The board is empty: the level is won (unless a character drowned first).
    bool won = false;
    // A character drowned during the move or once everything came to rest.
    bool drowned = false;
    // The frame in which the resolution ends (0 is the frame of the release).
    int endFrame = 0;
    // Frames from the release until the board and the water are both at rest.
    int restFrames = 0;
    // As Resolved has them.
    uint32_t rowsChanged = 0;
};

// A move played by a patient player: the board is at rest and the water has stopped when
// the move starts. The character is tested in every frame of the move, as the game tests it:
// a row that clears too late does not save it.
class PatientPlay {
public:
    // Plays a legal move on `board` (which a character lives on after `movesBefore` moves of
    // `water`).
    static MoveOutcome Play(Board& board, const Move& move, const Water& water, int movesBefore);

    // The first frame of a move that `timeline` recorded, made after `movesBefore` moves, in
    // which a character drowns; -1 when none does, up to the frame after everything rests.
    static int DrownFrame(const Timeline& timeline, const Water& water, int movesBefore);
    // The same for a legal move from `board`, played on a copy.
    static int DrownFrame(const Board& board, const Move& move, const Water& water, int movesBefore);
};

}  // namespace Velloren::solver
