// How much an admissible lower bound on the slides still needed could prune the proof that a
// dense board's minimum is its minimum, measured before any search is built on one:
//   velloren_bound_measure COUNT SEED ROWS [SAMPLE]
// For COUNT random settled boards of ROWS rows (Generator::RandomBoard, seeded), the minimum
// U by the tests' reference search, then:
//   - the proof: every board with at most U - 1 moves made, breadth-first, each board once
//     with the fewest moves it was met with (as the reference meets them);
//   - the same proof pruned by each candidate bound h (a board with g + h >= U is met but not
//     expanded), and the same search bounded by U, which must still find a win (a check that
//     h never overestimates on this board);
//   - for SAMPLE boards of the proof (evenly spread, default 300), the exact slides still
//     needed d (the reference search from that board, with its moves made), held against every
//     candidate (a candidate over d is printed as INADMISSIBLE), and how far each board lies
//     off a shortest line: g + d - U, or lost (with BOUND_MEASURE_LIST set, one line each).
//   velloren_bound_measure --file FILE MINIMUM [--pruned]
// For a level file whose minimum is known (velloren_reference_verdict), the plain proof that
// no win takes MINIMUM - 1 moves or fewer, or with --pruned the same proof pruned by the
// column distance at rest: boards met and expanded per moves made, moves played, seconds.
//   velloren_bound_measure --compare COUNT SEED TALLEST
// BoundedSearch on its own against the reference on random boards of 2 to TALLEST rows.
// The candidates (MovesLeftBound.h, ColumnDistance.h, each with its proof):
//   count, transport      column balance: positive excess over one slide's reach, and the
//                         excess's transport over one slide's most work;
//   columns+water         their max, or lost when the water cannot last that many slides;
//   all+look1             and whether one slide can win, played out;
//   col-exact(+water)     the fewest slide effects that cancel the columns' excess;
//   col-exact-rest        that, sharpened on a board where no press moves anything.
// All model the patient player from the level's start.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "CountArgument.h"
#include "MemoryGrowth.h"
#include "MovesLeftBound.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "game/board/BoardModel.h"
#include "game/board/LevelFile.h"
#include "solver/BoundedSearch.h"
#include "solver/ColumnDistance.h"
#include "solver/Generator.h"
#include "solver/StateSet.h"
#include "support/ReferenceSolver.h"

namespace {

using namespace Velloren;
using namespace Velloren::solver;
using boundmeasure::MovesLeftBound;

// A lower bound on the slides still needed after `made` moves; `need` is the value at which
// the board is pruned, so that a bound may stop counting there.
using Bound = std::function<int(const Board&, const Water&, int made, int need)>;

struct Candidate {
    const char* name;
    Bound h;
};

int Columns(const Board& b) {
    return std::max(MovesLeftBound::ColumnCount(b), MovesLeftBound::ColumnTransport(b));
}

std::vector<Candidate> Candidates() {
    static ColumnDistance distance;
    return {
        {"col-exact", [](const Board& b, const Water&, int, int need) { return distance.Slides(b, need); }},
        {"col-exact+water",
         [](const Board& b, const Water& w, int made, int need) {
             return MovesLeftBound::WithWater(std::max(Columns(b), distance.Slides(b, need)), w, made);
         }},
        {"col-exact-rest",
         [](const Board& b, const Water&, int, int need) { return distance.SlidesAtRest(b, need); }},
        {"count", [](const Board& b, const Water&, int, int) { return MovesLeftBound::ColumnCount(b); }},
        {"transport",
         [](const Board& b, const Water&, int, int) { return MovesLeftBound::ColumnTransport(b); }},
        {"columns+water", [](const Board& b, const Water& w, int made,
                             int) { return MovesLeftBound::WithWater(Columns(b), w, made); }},
        {"all+look1",
         [](const Board& b, const Water& w, int made, int) {
             return MovesLeftBound::WithWater(std::max(Columns(b), MovesLeftBound::LookAheadOne(b, w, made)),
                                              w, made);
         }},
    };
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Explored {
    bool won = false;
    size_t met = 0;
    size_t expanded = 0;
    size_t pruned = 0;
    // Moves played: the search's time goes mostly there and to the set of boards.
    size_t played = 0;
    double seconds = 0;
    // Per moves made: boards met first with that many, and boards expanded.
    std::vector<size_t> metAt, expandedAt;
    // The boards met with the moves made, in the order met (only when asked for).
    std::vector<std::pair<uint32_t, uint8_t>> boards;
};

// Breadth-first by moves made up to `bound`, presses free, each board kept with the fewest
// moves it was met with; a board whose bound says it cannot be won within `bound` is not
// expanded. Stops at the first win.
Explored Explore(const Board& start, const Water& water, int bound, const Bound* h, StateSet* keep,
                 bool listBoards) {
    Explored out;
    const auto started = std::chrono::steady_clock::now();
    StateSet local;
    StateSet& seen = keep ? *keep : local;
    std::vector<uint8_t> depthOf;
    StateSet::Key key;
    bool added = false;
    StateSet::Encode(start, key);
    seen.Insert(key, added);
    depthOf.push_back(0);
    if (listBoards) out.boards.push_back({0, 0});
    std::vector<uint32_t> layer{0}, following;
    Board current(start.RowCount());
    std::vector<Move> moves;
    for (int depth = 0; !layer.empty() && depth <= bound; ++depth) {
        following.clear();
        for (size_t at = 0; at < layer.size(); ++at) {
            const uint32_t index = layer[at];
            if (depthOf[index] != depth) continue;
            seen.Decode(index, current);
            if (h && depth + (*h)(current, water, depth, bound - depth + 1) > bound) {
                ++out.pruned;
                continue;
            }
            ++out.expanded;
            if (out.expandedAt.size() <= static_cast<size_t>(depth)) out.expandedAt.resize(depth + 1, 0);
            ++out.expandedAt[depth];
            MoveRules::Moves(current, moves);
            for (const Move& m : moves) {
                if (m.Slides() && depth + 1 > bound) continue;
                Board next = current;
                ++out.played;
                const MoveOutcome outcome = PatientPlay::Play(next, m, water, depth);
                if (outcome.drowned) continue;
                if (outcome.won) {
                    out.won = true;
                    out.met = seen.size();
                    out.seconds = SecondsSince(started);
                    return out;
                }
                StateSet::Encode(next, key);
                const uint32_t child = seen.Insert(key, added);
                const int childDepth = depth + (m.Slides() ? 1 : 0);
                if (!added) {
                    if (!m.Slides() && depthOf[child] == depth + 1) {
                        depthOf[child] = static_cast<uint8_t>(depth);
                        layer.push_back(child);
                    }
                    continue;
                }
                depthOf.push_back(static_cast<uint8_t>(childDepth));
                (m.Slides() ? following : layer).push_back(child);
            }
        }
        layer.swap(following);
    }
    out.met = seen.size();
    out.seconds = SecondsSince(started);
    for (uint8_t d : depthOf) {
        if (out.metAt.size() <= d) out.metAt.resize(d + 1, 0);
        ++out.metAt[d];
    }
    if (listBoards)
        for (uint32_t i = 1; i < depthOf.size(); ++i) out.boards.push_back({i, depthOf[i]});
    return out;
}

}  // namespace

// A level file whose minimum is known (from velloren_reference_verdict): the plain proof
// that no shorter win exists, and the same proof pruned by the exact column balance, each run
// on its own, with boards met, moves played, seconds and memory growth.
int MeasureFile(const std::string& path, int minimum, bool pruned) {
    engine::Log log;
    auto text = engine::Files::ReadText(path);
    auto file = text ? LevelFile::Read(*text, path, log) : std::nullopt;
    Board board;
    std::string why;
    if (!file || !BoardModel::FromLevelFile(*file, board, why) || minimum < 1) {
        std::fprintf(stderr, "%s: no board to search, or no minimum\n", path.c_str());
        return 1;
    }
    const Water water = BoardModel::WaterAtLevelStart(board);
    const MemoryGrowth memory;
    const Bound bound = Candidates()[2].h;
    const Explored proof = Explore(board, water, minimum - 1, pruned ? &bound : nullptr, nullptr, false);
    std::printf("%s %s proof of no win in %d: %s, %zu met, %zu expanded, %zu played, %.1f s, %.0f MiB\n",
                path.c_str(), pruned ? "col-exact-rest" : "plain", minimum - 1,
                proof.won ? "WIN FOUND" : "none", proof.met, proof.expanded, proof.played, proof.seconds,
                memory.MiB());
    for (size_t d = 0; d < proof.metAt.size(); ++d)
        std::printf("  %zu moves made: %zu met, %zu expanded\n", d, proof.metAt[d],
                    d < proof.expandedAt.size() ? proof.expandedAt[d] : 0);
    return proof.won ? 1 : 0;
}

// BoundedSearch on its own held against the reference on COUNT random settled boards of 2 to
// TALLEST rows: verdict, minimum, and its line replayed. Exit status 1 on any disagreement.
int Compare(long count, long seed, long tallest) {
    std::mt19937 rng(static_cast<uint32_t>(seed));
    long compared = 0, skipped = 0, wrong = 0;
    size_t referenceBoards = 0, boundedBoards = 0;
    for (long i = 0; i < count; ++i) {
        const int rows = 2 + static_cast<int>(i % std::max(1L, tallest - 1));
        const Board board = Generator::RandomBoard(rng, rows);
        const Water water = BoardModel::WaterAtLevelStart(board);
        SolveLimits limits;
        limits.maxStates = 3'000'000;
        limits.maxBytes = SIZE_MAX;
        const SolveResult want = testsupport::reference::Solve(board, water, 0, limits);
        SolveResult base;
        base.allowance = want.allowance;
        const SolveResult got = BoundedSearch::Solve(board, water, 0, limits, base);
        if (want.gaveUp || got.gaveUp) {
            ++skipped;
            continue;
        }
        ++compared;
        referenceBoards += want.states;
        boundedBoards += got.states;
        bool ok = want.solvable == got.solvable && want.moves == got.moves;
        Board played = board;
        int made = 0;
        for (size_t k = 0; ok && k < got.solution.size(); ++k) {
            ok = MoveRules::IsLegal(played, got.solution[k]);
            if (!ok) break;
            const MoveOutcome outcome = PatientPlay::Play(played, got.solution[k], water, made);
            made += got.solution[k].Slides() ? 1 : 0;
            ok = !outcome.drowned && outcome.won == (k + 1 == got.solution.size());
        }
        ok = ok && made == std::max(got.moves, 0);
        if (!ok) {
            ++wrong;
            std::printf("disagree on board %ld (%d rows): reference %d/%d, bounded %d/%d\n%s\n", i, rows,
                        want.solvable ? 1 : 0, want.moves, got.solvable ? 1 : 0, got.moves,
                        Generator::LevelText(board).c_str());
        }
    }
    std::printf(
        "random boards: %ld compared, %ld disagree, %ld skipped; boards met: reference %zu, bounded %zu\n",
        compared, wrong, skipped, referenceBoards, boundedBoards);
    return wrong == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "--compare")
        return Compare(CountArgument(argv[2], 100), CountArgument(argv[3], 1), CountArgument(argv[4], 8));
    if (argc >= 4 && std::string(argv[1]) == "--file")
        return MeasureFile(argv[2], static_cast<int>(CountArgument(argv[3], 0)),
                           argc >= 5 && std::string(argv[4]) == "--pruned");
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s COUNT SEED ROWS [SAMPLE] | --file FILE MINIMUM [--pruned]\n",
                     argv[0]);
        return 2;
    }
    const long count = CountArgument(argv[1], 1);
    const long seed = CountArgument(argv[2], 1);
    const int rows = static_cast<int>(std::clamp(CountArgument(argv[3], 10), 2L, 16L));
    const long sample = argc >= 5 ? CountArgument(argv[4], 300) : 300;
    const std::vector<Candidate> candidates = Candidates();
    std::mt19937 rng(static_cast<uint32_t>(seed));
    bool wrong = false;
    // Over all boards: the proof's boards, and per candidate the pruned proof's.
    size_t proofTotal = 0;
    double proofSeconds = 0;
    std::vector<double> prunedSeconds(candidates.size(), 0);
    std::vector<size_t> prunedTotal(candidates.size(), 0);
    std::vector<size_t> sampleAtMost(candidates.size(), 0);
    // Of those, the boards that cannot be won at all: what a perfect test of loss would add.
    std::vector<size_t> sampleAtMostLost(candidates.size(), 0);
    size_t sampled = 0, sampleLost = 0, sampleOnLine = 0, sampleOffOne = 0;
    for (long i = 0; i < count; ++i) {
        const Board board = Generator::RandomBoard(rng, rows);
        const Water water = BoardModel::WaterAtLevelStart(board);
        SolveLimits limits;
        limits.maxStates = 3'000'000;
        limits.maxBytes = SIZE_MAX;
        const SolveResult reference = testsupport::reference::Solve(board, water, 0, limits);
        if (reference.gaveUp || !reference.solvable) {
            std::printf("board %ld: %s (%zu boards), skipped\n", i, reference.gaveUp ? "gave up" : "lost",
                        reference.states);
            continue;
        }
        const int u = reference.moves;
        StateSet proofSet;
        const Explored proof = Explore(board, water, u - 1, nullptr, &proofSet, true);
        const Explored find = Explore(board, water, u, nullptr, nullptr, false);
        if (proof.won || !find.won) {
            std::printf("board %ld: the plain proof disagrees with the reference (%d)\n", i, u);
            wrong = true;
            continue;
        }
        proofTotal += proof.met;
        proofSeconds += proof.seconds;
        std::printf("board %ld: min %d, reference %zu boards, proof %zu met, %zu played, %.2f s; find %zu\n",
                    i, u, reference.states, proof.met, proof.played, proof.seconds, find.met);
        for (size_t c = 0; c < candidates.size(); ++c) {
            const Explored pruned = Explore(board, water, u - 1, &candidates[c].h, nullptr, false);
            const Explored prunedFind = Explore(board, water, u, &candidates[c].h, nullptr, false);
            prunedTotal[c] += pruned.met;
            prunedSeconds[c] += pruned.seconds;
            if (pruned.won || !prunedFind.won) {
                std::printf("  INADMISSIBLE %s: the pruned search says %s\n", candidates[c].name,
                            pruned.won ? "a win in U - 1" : "no win in U");
                wrong = true;
            }
            std::printf(
                "  %-15s proof %9zu met (%5.1f %% of plain), %9zu played, %.2f s (%.2f of plain); find %zu\n",
                candidates[c].name, pruned.met, 100.0 * static_cast<double>(pruned.met) / proof.met,
                pruned.played, pruned.seconds, pruned.seconds / proof.seconds, prunedFind.met);
        }
        // Exact distances of a sample of the proof's boards.
        const size_t step = std::max<size_t>(1, proof.boards.size() / std::max<long>(1, sample));
        Board at(board.RowCount());
        for (size_t k = 0; k < proof.boards.size(); k += step) {
            const auto [index, g] = proof.boards[k];
            proofSet.Decode(index, at);
            SolveLimits small;
            small.maxStates = 2'000'000;
            small.maxBytes = SIZE_MAX;
            const SolveResult exact = testsupport::reference::Solve(at, water, g, small);
            if (exact.gaveUp) continue;
            ++sampled;
            const int d = exact.solvable ? exact.moves : boundmeasure::kNeverWon;
            if (std::getenv("BOUND_MEASURE_LIST"))
                std::printf("  sample g %d d %d allowance %d lowest %d rows-left %d col-exact %d\n", g,
                            exact.solvable ? d : -1, water.Allowance(at, g), at.LowestPopulatedRow(),
                            at.Blocks() / BoardRules::kColumns, candidates[0].h(at, water, g, 9));
            if (!exact.solvable)
                ++sampleLost;
            else if (g + d == u)
                ++sampleOnLine;
            else if (g + d == u + 1)
                ++sampleOffOne;
            for (size_t c = 0; c < candidates.size(); ++c) {
                const int h = candidates[c].h(at, water, g, d + 1);
                if (h > d) {
                    std::printf("  INADMISSIBLE %s: h %d over d %d after %d moves on\n%s\n",
                                candidates[c].name, h, d, g, Generator::LevelText(at).c_str());
                    wrong = true;
                }
                // Expanded by the proof of "no win in U - 1" all the same.
                if (g + h <= u - 1) {
                    ++sampleAtMost[c];
                    if (!exact.solvable) ++sampleAtMostLost[c];
                }
            }
        }
        std::fflush(stdout);
    }
    std::printf("\nproof boards, all boards: plain %zu, %.2f s\n", proofTotal, proofSeconds);
    for (size_t c = 0; c < candidates.size(); ++c)
        std::printf("  %-15s %zu (%.1f %% of plain), %.2f s (%.2f of plain)\n", candidates[c].name,
                    prunedTotal[c],
                    proofTotal ? 100.0 * static_cast<double>(prunedTotal[c]) / proofTotal : 0.0,
                    prunedSeconds[c], proofSeconds > 0 ? prunedSeconds[c] / proofSeconds : 0.0);
    std::printf(
        "sample of proof boards with exact distances: %zu; lost %zu (%.1f %%), on a shortest line %zu "
        "(%.1f %%), one off %zu (%.1f %%)\n",
        sampled, sampleLost, sampled ? 100.0 * sampleLost / sampled : 0.0, sampleOnLine,
        sampled ? 100.0 * sampleOnLine / sampled : 0.0, sampleOffOne,
        sampled ? 100.0 * sampleOffOne / sampled : 0.0);
    for (size_t c = 0; c < candidates.size(); ++c)
        std::printf(
            "  %-15s leaves %.1f %% of sampled boards expandable (g + h <= U - 1), %.1f %% of them lost\n",
            candidates[c].name, sampled ? 100.0 * sampleAtMost[c] / sampled : 0.0,
            sampleAtMost[c] ? 100.0 * sampleAtMostLost[c] / sampleAtMost[c] : 0.0);
    return wrong ? 1 : 0;
}
