#include "solver/BoundedSearch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "solver/ColumnDistance.h"
#include "solver/EveryBoardSearch.h"
#include "solver/MoveRules.h"
#include "solver/PatientPlay.h"
#include "solver/StateSet.h"

namespace Velloren::solver {

namespace {

// Boards met between looks at the storage and the stop flag.
constexpr size_t kBoundedCheckInterval = 4096;
// Each probe may meet this share of the boards a search is allowed.
constexpr size_t kProbeShares = 8;

bool BoundedStopped(const SolveLimits& limits) {
    return limits.stop && limits.stop->load(std::memory_order_relaxed);
}

// The most slides a win from a board after `movesMade` moves can take: every slide but the
// last ends with a character alive, which needs the lowest populated row at row 0 at least.
int MostSlides(const Water& water, int movesMade) {
    int alive = 0;
    while (alive < 1000 && !water.Drowns(0.0f, water.Settled(movesMade + alive + 1))) ++alive;
    return alive + 1;
}

// The depth-first probe: some win of at most `bound` slides, clearing moves first, each
// board kept with the fewest slides it was searched with.
class BoundedProbe {
public:
    BoundedProbe(const Water& water, int movesMade, int bound, size_t maxBoards, size_t maxBytes,
                 const SolveLimits& limits, ColumnDistance& distance)
        : water_(water),
          movesMade_(movesMade),
          bound_(bound),
          maxBoards_(maxBoards),
          maxBytes_(maxBytes),
          limits_(limits),
          distance_(distance) {}

    bool Run(const Board& board) {
        StateSet::Key key;
        bool added = false;
        StateSet::Encode(board, key);
        seen_.Insert(key, added);
        fewest_.push_back(0);
        return Win(board, 0);
    }

    bool over = false;
    std::vector<Move> line;
    size_t Boards() const { return seen_.size(); }

private:
    struct Child {
        Board board;
        Move move;
        int cleared;
        int slides;
    };

    bool Win(const Board& board, int slides) {
        std::vector<Move> moves;
        MoveRules::Moves(board, moves);
        std::vector<Child> children;
        for (const Move& m : moves) {
            const int after = slides + (m.Slides() ? 1 : 0);
            if (after > bound_) continue;
            Board next = board;
            const MoveOutcome outcome = PatientPlay::Play(next, m, water_, movesMade_ + slides);
            if (outcome.drowned) continue;
            if (outcome.won) {
                line.push_back(m);
                return true;
            }
            children.push_back({std::move(next), m, outcome.cleared, after});
        }
        std::stable_sort(children.begin(), children.end(),
                         [](const Child& a, const Child& b) { return a.cleared > b.cleared; });
        StateSet::Key key;
        for (const Child& child : children) {
            StateSet::Encode(child.board, key);
            bool added = false;
            const uint32_t index = seen_.Insert(key, added);
            if (added) fewest_.push_back(UINT8_MAX);
            if (seen_.size() % kBoundedCheckInterval == 0 &&
                (seen_.Bytes() + fewest_.size() + distance_.Bytes() > maxBytes_ || BoundedStopped(limits_)))
                over = true;
            if (over || seen_.size() > maxBoards_) {
                over = true;
                return false;
            }
            // Met before with no more slides made: everything from here was searched then.
            if (fewest_[index] <= child.slides) continue;
            fewest_[index] = static_cast<uint8_t>(child.slides);
            if (child.slides + distance_.SlidesAtRest(child.board, bound_ - child.slides + 1) > bound_)
                continue;
            line.push_back(child.move);
            if (Win(child.board, child.slides)) return true;
            line.pop_back();
            if (over) return false;
        }
        return false;
    }

    const Water& water_;
    int movesMade_;
    int bound_;
    size_t maxBoards_;
    size_t maxBytes_;
    const SolveLimits& limits_;
    StateSet seen_;
    std::vector<uint8_t> fewest_;
    ColumnDistance& distance_;
};

}  // namespace

SolveResult BoundedSearch::Solve(const Board& board, const Water& water, int movesMade,
                                 const SolveLimits& limits, SolveResult result) {
    result.solvable = false;
    result.gaveUp = false;
    result.moves = -1;
    result.solution.clear();
    if (board.Empty()) {
        result.solvable = true;
        result.moves = 0;
        return result;
    }
    if (!water.AliveAtRest(board, movesMade)) return result;
    const int most = MostSlides(water, movesMade);
    // Probes bounded ever higher, from the bound of the board itself: a probe bounded near the
    // minimum finds a win soon, one bounded far above it wanders. Each probe has a share of
    // the boards allowed; one that runs to its end without a win proves there is none within
    // its bound.
    const size_t probeBoards = std::max<size_t>(limits.maxStates / kProbeShares, 1);
    std::vector<Move> probeLine;
    bool found = false;
    int provenAbove = -1;
    size_t probed = 0;
    // Its tables, built once per set of widths, serve every probe and the breadth-first search.
    ColumnDistance distance;
    for (int bound = std::max(distance.SlidesAtRest(board, most + 1), 1); bound <= most && !found; ++bound) {
        BoundedProbe probe(water, movesMade, bound, probeBoards, limits.maxBytes, limits, distance);
        found = probe.Run(board);
        probed += probe.Boards();
        if (BoundedStopped(limits)) {
            result.gaveUp = true;
            result.states = probed;
            return result;
        }
        if (found)
            probeLine = probe.line;
        else if (!probe.over)
            provenAbove = bound;
    }
    // Every probe ran to its end, up to the water's reach: no win exists.
    if (!found && provenAbove == most) {
        result.states = probed;
        return result;
    }
    int probeMoves = 0;
    for (const Move& m : probeLine) probeMoves += m.Slides() ? 1 : 0;
    if (found && provenAbove == probeMoves - 1) {
        result.solvable = true;
        result.moves = probeMoves;
        result.solution = probeLine;
        result.states = probed;
        return result;
    }
    // Without a win in hand the breadth-first search would have to look as far as the water
    // allows, where the bound prunes little: on a board the plain search outgrew, that costs
    // tens of seconds only to give up as well.
    if (!found) {
        result.gaveUp = true;
        result.states = probed;
        return result;
    }
    SolveResult shorter =
        SearchEveryBoard(board, water, movesMade, limits, result, &distance, probeMoves - 1);
    shorter.states += probed;
    if (shorter.solvable || shorter.gaveUp) return shorter;
    shorter.solvable = true;
    shorter.moves = probeMoves;
    shorter.solution = probeLine;
    return shorter;
}

}  // namespace Velloren::solver
