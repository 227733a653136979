#include "solver/SolveWorker.h"

#include <exception>
#include <optional>
#include <system_error>
#include <utility>

namespace Velloren::solver {

SolveWorker::~SolveWorker() { Cancel(); }

void SolveWorker::Run(const Board& board, const Water& water, int movesMade, const SolveLimits& limits,
                      const std::vector<Player>& players, bool standing) {
    SolveResult result;
    try {
        bool gaveUp = false;
        // A patient player's answer bounds a quick player's search: kept, not searched twice.
        std::optional<SolveResult> patient;
        for (Player player : players) {
            result = Solver::SolveFor(player, board, water, movesMade, limits, standing,
                                      patient ? &*patient : nullptr);
            if (player == Player::Patient) patient = result;
            result.earlierGaveUp = gaveUp;
            gaveUp = gaveUp || result.gaveUp;
            // A win found, a board no player empties, or a stop: no other player is asked.
            if (result.solvable || result.blockCount || result.topRow || stop_.load()) break;
        }
    } catch (const std::exception&) {
        // Out of memory on a huge search: no answer, as for a search past its limit.
        result = SolveResult{};
        result.gaveUp = true;
    }
    std::lock_guard lock(mutex_);
    answer_ = std::move(result);
    ready_.notify_all();
}

void SolveWorker::Start(Board board, Water water, int movesMade, SolveLimits limits,
                        std::vector<Player> players, bool standing) {
    Cancel();
    stop_.store(false);
    limits.stop = &stop_;
    busy_ = true;
    auto job = [this, board = std::move(board), water = std::move(water), movesMade, limits,
                players = std::move(players),
                standing] { Run(board, water, movesMade, limits, players, standing); };
    try {
        // The thread gets a copy, so that the job is still here should no thread be had.
        thread_ = std::thread(job);
    } catch (const std::system_error&) {
        // The answer is worked out here then, late but right.
        job();
    }
}

void SolveWorker::Cancel() {
    if (thread_.joinable()) {
        stop_.store(true);
        thread_.join();
    }
    std::lock_guard lock(mutex_);
    answer_.reset();
    busy_ = false;
}

std::optional<SolveResult> SolveWorker::Take(std::chrono::milliseconds wait) {
    if (!busy_) return std::nullopt;
    std::optional<SolveResult> answer;
    {
        std::unique_lock lock(mutex_);
        ready_.wait_for(lock, wait, [this] { return answer_.has_value(); });
        if (!answer_) return std::nullopt;
        answer = std::move(answer_);
        answer_.reset();
    }
    // The thread has set its answer and ends at once.
    if (thread_.joinable()) thread_.join();
    busy_ = false;
    return answer;
}

}  // namespace Velloren::solver
