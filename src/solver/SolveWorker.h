#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "solver/Board.h"
#include "solver/Solver.h"
#include "solver/Water.h"

namespace Velloren::solver {

// Runs one search at a time on a thread of its own, so that a long one never holds up the
// frame that asked for it. The search works on its own copies of the board and the water and
// hands its answer back through a locked slot that the owner polls; the slot and the stop
// flag are all the two threads share. Start, Cancel and Take belong to the owner's thread.
class SolveWorker {
public:
    SolveWorker() = default;
    // Stops a search in progress and waits for its thread.
    ~SolveWorker();
    SolveWorker(const SolveWorker&) = delete;
    SolveWorker& operator=(const SolveWorker&) = delete;

    // Starts searching from `board`, on which `movesMade` moves of `water` have been made, for
    // each of `players` in turn until one can win (a quick player from the surface as it
    // stands when `standing`): the answer is the last search's. A search still in progress is
    // stopped first and its answer dropped.
    void Start(Board board, Water water, int movesMade = 0, SolveLimits limits = {},
               std::vector<Player> players = {Player::Patient}, bool standing = false);
    // Stops the search in progress, if any, and drops its answer; returns once its thread ended.
    void Cancel();
    // A search was started and its answer not yet taken.
    bool busy() const { return busy_; }
    // The answer, handed over once, when the search has ended, waiting up to `wait` for it;
    // none while it still searches and when none was started.
    std::optional<SolveResult> Take(std::chrono::milliseconds wait = std::chrono::milliseconds(0));

private:
    void Run(const Board& board, const Water& water, int movesMade, const SolveLimits& limits,
             const std::vector<Player>& players, bool standing);

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable ready_;
    // Guarded by mutex_.
    std::optional<SolveResult> answer_;
    bool busy_ = false;
};

}  // namespace Velloren::solver
