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
    // maxBytes); past it the search starts again pruned by a bound on the slides left
    // (boundPastBound), and, where that gives up too, storing only the boards after moves that
    // float or clear something (foldPastBound; 0: that search at once). By default about two
    // million boards of 14 rows: a board the bounded search cannot prune (one no probe finds a
    // win on) is decided by the first search up to there. The first search meets this bound
    // before maxStates, so that it is the storage that decides whether the others start.
    size_t everyBoardBytes = size_t{100} << 20;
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
    // A winning sequence exists within the water's allowance (false also when it gave up,
    // unless a quick player's search was given a line known to win: then that line is the
    // answer, with `gaveUp` set since it is not proven the shortest).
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
    // The search that stores only boards after moves that float or clear: the moves it played
    // to learn what they do, and the rearrangements it walked through without storing them.
    size_t played = 0;
    size_t walked = 0;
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
    // With `known`, a line that may win for a quick player from here (a patient player's
    // shortest win does): once it is replayed and wins, the search only has to prove that no
    // line is shorter, so it never stores the boards one move short of it that a press
    // without a slide cannot move on, and answers with that line when nothing shorter wins,
    // or when it gives up (then with `gaveUp` set: a line that wins, if not proven shortest).
    // The proof is then worth less than an answer soon: it gives up after kKnownLineBoards.
    static constexpr size_t kKnownLineBoards = 500'000;
    static SolveResult SolveQuick(const Board& board, const Water& water, const QuickWater& start,
                                  const SolveLimits& limits = {}, const std::vector<Move>* known = nullptr);
    // Solve or SolveQuick; a quick player starts from the water at rest, or from the surface
    // as it stands when `standing`. A quick player's search is first bounded by a patient
    // player's shortest win: where the water is what stops a patient player, that search is
    // far the smaller, and a quick player wins by the same line.
    // `patient`, when given, is that player's answer from the same board and water, already
    // searched.
    static SolveResult SolveFor(Player player, const Board& board, const Water& water, int movesMade,
                                const SolveLimits& limits, bool standing,
                                const SolveResult* patient = nullptr);
};

}  // namespace Velloren::solver
