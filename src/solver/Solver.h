#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "solver/Board.h"
#include "solver/Move.h"
#include "solver/QuickPlay.h"
#include "solver/Water.h"

namespace Velloren::solver {

struct SolveLimits {
    // Past this many distinct boards the search gives up.
    size_t maxStates = 3'000'000;
    // Set from another thread to end the search early; it then answers as one that gave up.
    const std::atomic<bool>* stop = nullptr;
    // Past this much storage for the boards met the search gives up too, so that a search
    // holds well under a quarter of a gigabyte whatever the board (a vector that grows holds
    // its old storage as well for a moment).
    size_t maxBytes = size_t{160} << 20;
    // A search first stores every board it meets, the quickest way, in up to this much (and
    // maxBytes); past it the search starts again storing only the boards after moves that
    // float or clear something: a quarter as many boards, at several times the time a board
    // (0: that search at once).
    size_t everyBoardBytes = SIZE_MAX;
    // Whether a search that outgrows everyBoardBytes starts again that way at all. It can take
    // minutes where the quick way gave up in seconds: worth it for a designer or a tool that
    // waits for a verdict, not for a player's hint or a generator that has other designs to try.
    bool foldPastBound = false;
    // Whether a search that outgrows everyBoardBytes first tries BoundedSearch (within the
    // same bounds), which decides dense tall boards from far fewer boards. A search that
    // gives up on maxStates gives up for good either way.
    bool boundPastBound = true;
};

// Who the search plays for: the player who waits for the water to stop after every move, or
// the one who moves as soon as the board rests (QuickPlay).
enum class Player : uint8_t { Patient, Quick };

struct SolveResult {
    // A winning sequence exists within the water's allowance (false also when it gave up).
    bool solvable = false;
    // The search met more boards than its limit allows before it could answer.
    bool gaveUp = false;
    // Moves of the shortest winning sequence that raise the water (presses and releases
    // without a slide are free); -1 without one.
    int moves = -1;
    // Moves that clear nothing the water allows from the board searched.
    int allowance = 0;
    // Distinct boards met (for the quick player, boards with their water).
    size_t states = 0;
    // Lost before any search: the block count is not a multiple of a row's width, so no
    // sequence of clears ever empties the board, however the water stands.
    bool blockCount = false;
    // Lost before any search too: row 0's free cells are no sum of the widths of the groups
    // below it, the only ones that can ever fill it.
    bool topRow = false;
    Player player = Player::Patient;
    // Set by SolveWorker: the search for a player tried before this one gave up, so whether
    // that player could still win is not known.
    bool earlierGaveUp = false;
    std::vector<Move> solution;
};

// Finds a shortest winning sequence for a patient player, or proves there is none: a
// breadth-first search over boards by the number of moves made, each board met once (the
// first time is the time with the least water).
class Solver {
public:
    // Searches from `board`, on which `movesMade` moves of `water` have been made.
    static SolveResult Solve(const Board& board, const Water& water, int movesMade = 0,
                             const SolveLimits& limits = {});
    // The same for a quick player, whose water starts at `start` (QuickWater::Start). Its
    // minimum is never more than the patient player's: move for move, the surface a quick
    // player meets in each frame is never above the one a patient player meets.
    static SolveResult SolveQuick(const Board& board, const Water& water, const QuickWater& start,
                                  const SolveLimits& limits = {});
    // Solve or SolveQuick; a quick player starts from the water at rest, or from the surface
    // as it stands when `standing`.
    static SolveResult SolveFor(Player player, const Board& board, const Water& water, int movesMade,
                                const SolveLimits& limits, bool standing);
};

}  // namespace Velloren::solver
