#pragma once

#include <cstdint>
#include <vector>

#include "solver/Board.h"
#include "solver/Move.h"

namespace Velloren::solver {

class Timeline;

// What the release of a move did.
struct Resolved {
    int cleared = 0;
    // The frame in which the resolution ended (0 is the frame of the release).
    int endFrame = 0;
    // The rows the move changed: one bit per row whose list it changed, at the place the row
    // had then, and the highest row deleted (the lowest index; rows below it moved, and
    // only bits above it name rows that kept their place). No rule reads them: a search
    // uses them to tell which rows a move cannot have seen change.
    uint32_t rowsChanged = 0;
    int firstDeleted = INT32_MAX;
};

// The game's rules of a move on the model: the slide and the resolution of the release.
class MoveRules {
public:
    // Every move a player can make that may change the board: each group to each column it
    // can slide to (along its row while the cells are free), and a press and release without
    // a slide where the release may move something (a group with room above it, or a board
    // that is not settled). Ordered by row, then column, then the nearer target first.
    // With `indexes`, also each move's group as its index in its row's list.
    static void Moves(const Board& board, std::vector<Move>& out, std::vector<int>* indexes = nullptr);
    static bool IsLegal(const Board& board, const Move& move);

    // Plays a legal move: slides the group, then resolves the release exactly as the game
    // does. With a timeline, records what the characters see frame by frame.
    static Resolved Play(Board& board, const Move& move, Timeline* timeline = nullptr);

    // No group would float in a settling pass and no row is full: a release that slides
    // nothing changes such a board only by floating the pressed group.
    static bool Settled(const Board& board);
    // The group at `index` of `row` has room to rise one row while the board is at rest.
    static bool HasRoomAbove(const Board& board, int row, int index);
};

}  // namespace Velloren::solver
