// Verdicts of boards the solver cannot decide yet, obtained the slow and certain way, so that
// tests and notes can quote an expected answer honestly:
//   velloren_reference_verdict FILE [MAX_STATES]
//     the plain breadth-first search of the tests (exact), with no storage bound and a cap of
//     MAX_STATES boards (default 100000000): its verdict, boards met, seconds, memory growth.
//   velloren_reference_verdict FILE --find BOUND [MAX_NODES]
//     a depth-first probe for a win of at most BOUND moves, clearing moves first, each board
//     kept with the fewest moves it was met with: how many boards it meets before it finds one
//     or fails (a failure within MAX_NODES proves that no such win exists; default 5000000).
//   velloren_reference_verdict FILE --game [MAX_STATES]
//     the game's second search (only boards after moves that float or clear are stored), on
//     its own and with no storage bound: verdict, boards stored, seconds, memory.
//   velloren_reference_verdict --random COUNT SEED ROWS
//     the game's search storing only boards after moves that float or clear, held against the
//     reference on COUNT random settled boards of 2 to ROWS rows (both verdict and minimum, and
//     each line replayed).
// All model the patient player from the level's start.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "CountArgument.h"
#include "MemoryGrowth.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "game/board/BoardModel.h"
#include "game/board/LevelFile.h"
#include "solver/Generator.h"
#include "solver/MoveRules.h"
#include "solver/PatientPlay.h"
#include "solver/StateSet.h"
#include "support/ReferenceSolver.h"

namespace {

using namespace Velloren;

struct Probe {
    Probe(const solver::Water& water, int bound, long maxNodes)
        : water(water), bound(bound), maxNodes(maxNodes) {}

    const solver::Water& water;
    int bound = 0;
    long maxNodes = 0;
    long nodes = 0;
    solver::StateSet seen;
    // Per board met, the fewest moves made it was searched with.
    std::vector<uint8_t> fewest;

    bool OverLimit() const { return nodes > maxNodes; }

    bool Win(const solver::Board& board, int made) {
        if (++nodes > maxNodes) return false;
        struct Child {
            solver::Board board;
            int cleared;
            int made;
        };
        std::vector<solver::Move> moves;
        solver::MoveRules::Moves(board, moves);
        std::vector<Child> children;
        for (const solver::Move& m : moves) {
            const int after = made + (m.Slides() ? 1 : 0);
            if (after > bound) continue;
            solver::Board next = board;
            const solver::MoveOutcome outcome = solver::PatientPlay::Play(next, m, water, made);
            if (outcome.drowned) continue;
            if (outcome.won) return true;
            children.push_back({std::move(next), outcome.cleared, after});
        }
        std::stable_sort(children.begin(), children.end(),
                         [](const Child& a, const Child& b) { return a.cleared > b.cleared; });
        for (const Child& child : children) {
            solver::StateSet::Key key;
            solver::StateSet::Encode(child.board, key);
            bool added = false;
            const uint32_t index = seen.Insert(key, added);
            if (added) fewest.push_back(UINT8_MAX);
            // Met before with no more moves made: everything from here was searched then.
            if (fewest[index] <= child.made) continue;
            fewest[index] = static_cast<uint8_t>(child.made);
            if (Win(child.board, child.made)) return true;
            if (OverLimit()) return false;
        }
        return false;
    }
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// The game's search storing only the boards after moves that float or clear, held against
// the reference on `count` random settled boards of 2 to `tallest` rows: verdicts, minimums
// and each line replayed. Prints every disagreement and a summary; exit status 1 on any.
int CompareOnRandomBoards(long count, long seed, long tallest) {
    std::mt19937 rng(static_cast<uint32_t>(seed));
    long compared = 0, skipped = 0, wrong = 0;
    for (long i = 0; i < count; ++i) {
        const int rows = 2 + static_cast<int>(i % std::max(1L, tallest - 1));
        const solver::Board board = solver::Generator::RandomBoard(rng, rows);
        const solver::Water water = BoardModel::WaterAtLevelStart(board);
        solver::SolveLimits limits;
        limits.maxStates = 3'000'000;
        limits.maxBytes = SIZE_MAX;
        const solver::SolveResult want = testsupport::reference::Solve(board, water, 0, limits);
        limits.everyBoardBytes = 0;
        const solver::SolveResult got = solver::Solver::Solve(board, water, 0, limits);
        if (want.gaveUp || got.gaveUp) {
            ++skipped;
            continue;
        }
        ++compared;
        bool ok = want.solvable == got.solvable && want.moves == got.moves;
        solver::Board played = board;
        int made = 0;
        for (size_t k = 0; ok && k < got.solution.size(); ++k) {
            ok = solver::MoveRules::IsLegal(played, got.solution[k]);
            if (!ok) break;
            const solver::MoveOutcome outcome =
                solver::PatientPlay::Play(played, got.solution[k], water, made);
            made += got.solution[k].Slides() ? 1 : 0;
            ok = !outcome.drowned && outcome.won == (k + 1 == got.solution.size());
        }
        ok = ok && made == std::max(got.moves, 0);
        if (!ok) {
            ++wrong;
            std::printf("disagree on board %ld (%d rows): reference %d/%d, game %d/%d\n%s\n", i, rows,
                        want.solvable ? 1 : 0, want.moves, got.solvable ? 1 : 0, got.moves,
                        solver::Generator::LevelText(board).c_str());
        }
    }
    std::printf("random boards: %ld compared, %ld disagree, %ld skipped (a search gave up)\n", compared,
                wrong, skipped);
    return wrong == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "--random")
        return CompareOnRandomBoards(CountArgument(argv[2], 100), CountArgument(argv[3], 1),
                                     CountArgument(argv[4], 8));
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s FILE [MAX_STATES] | FILE --find BOUND [MAX_NODES] | FILE --game [MAX_STATES] "
                     "| --random COUNT SEED ROWS\n",
                     argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    engine::Log log;
    auto text = engine::Files::ReadText(path);
    auto file = text ? LevelFile::Read(*text, path, log) : std::nullopt;
    solver::Board board;
    std::string why;
    if (!file || !BoardModel::FromLevelFile(*file, board, why)) {
        std::fprintf(stderr, "%s: no board to search%s%s\n", path.c_str(), why.empty() ? "" : ": ",
                     why.c_str());
        return 1;
    }
    const solver::Water water = BoardModel::WaterAtLevelStart(board);
    const MemoryGrowth memory;
    const auto start = std::chrono::steady_clock::now();
    if (argc >= 4 && std::string(argv[2]) == "--find") {
        Probe probe(water, static_cast<int>(CountArgument(argv[3], 0)),
                    argc >= 5 ? CountArgument(argv[4], 5'000'000L) : 5'000'000L);
        const bool win = probe.Win(board, 0);
        std::printf("%s find bound %d: %s after %ld boards searched (%zu distinct), %.2f s, %.0f MiB\n",
                    path.c_str(), probe.bound,
                    win ? "win found" : (probe.OverLimit() ? "gave up at the node limit" : "no such win"),
                    probe.nodes, probe.seen.size(), SecondsSince(start), memory.MiB());
        return 0;
    }
    solver::SolveLimits limits;
    if (argc >= 3 && std::string(argv[2]) == "--game") {
        limits.maxStates =
            static_cast<size_t>(argc >= 4 ? CountArgument(argv[3], 100'000'000L) : 100'000'000L);
        limits.maxBytes = SIZE_MAX;
        limits.everyBoardBytes = 0;
        const solver::SolveResult g = solver::Solver::Solve(board, water, 0, limits);
        std::printf(
            "%s game: solvable %d moves %d gaveUp %d states %zu, %.1f s, %.0f MiB; per board stored "
            "%.1f moves played, %.1f rearrangements walked\n",
            path.c_str(), g.solvable ? 1 : 0, g.moves, g.gaveUp ? 1 : 0, g.states, SecondsSince(start),
            memory.MiB(), static_cast<double>(g.played) / static_cast<double>(std::max<size_t>(g.states, 1)),
            static_cast<double>(g.walked) / static_cast<double>(std::max<size_t>(g.states, 1)));
        return 0;
    }
    limits.maxStates = static_cast<size_t>(argc >= 3 ? CountArgument(argv[2], 100'000'000L) : 100'000'000L);
    limits.maxBytes = SIZE_MAX;
    const solver::SolveResult r = testsupport::reference::Solve(board, water, 0, limits);
    std::printf("%s reference: solvable %d moves %d gaveUp %d states %zu, %.1f s, %.0f MiB\n", path.c_str(),
                r.solvable ? 1 : 0, r.moves, r.gaveUp ? 1 : 0, r.states, SecondsSince(start), memory.MiB());
    return 0;
}
