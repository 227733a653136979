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
    // The rows of the board before the move whose lists it changed or that it deleted, one
    // bit per row as the board before numbered them (rows past the 32nd are not told apart).
    // No rule reads it: a search uses it to tell which rows a move left as they were.
    uint32_t rowsChanged = 0;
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
    // The moves of one row, in the same order, appended to `out` (and their groups' indexes to
    // `indexes`); `settled` as Settled(board) answers.
    static void RowMoves(const Board& board, int row, bool settled, std::vector<Move>& out,
                         std::vector<int>& indexes);
    static bool IsLegal(const Board& board, const Move& move);

    // Plays a legal move: slides the group, then resolves the release exactly as the game
    // does. With a timeline, records what the characters see frame by frame.
    static Resolved Play(Board& board, const Move& move, Timeline* timeline = nullptr);

    // No group would float in a settling pass and no row is full: a release that slides
    // nothing changes such a board only by floating the pressed group.
    static bool Settled(const Board& board);
    // Whether a press and release without a slide can change `board`: it is not settled, or
    // a group has room above it (a settled board moves only through slides otherwise).
    static bool PressMayMove(const Board& board);
    // The group at `index` of `row` has room to rise one row while the board is at rest.
    static bool HasRoomAbove(const Board& board, int row, int index);
};

}  // namespace Velloren::solver
