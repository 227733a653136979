#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "MemoryGrowth.h"
#include "app/SolutionScript.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "game/board/BoardModel.h"
#include "game/board/LevelFile.h"
#include "game/board/VLGrid.h"
#include "game/hazard/VLWaterLevel.h"
#include "solver/PatientPlay.h"
#include "solver/Solver.h"
#include "support/ReferenceSolver.h"

namespace {

using namespace Velloren;

struct Level {
    solver::Board board;
    solver::Water water;
    std::string text;
};

// The shipped levels, read once from the source tree.
const std::vector<Level>& Shipped() {
    static const std::vector<Level> levels = [] {
        std::vector<Level> out;
        engine::Log log;
        log.SetEchoToStderr(false);
        for (int i = 0;; ++i) {
            auto path = std::filesystem::path(VELLOREN_SOURCE_DIR) / "Assets/Resources/LevelsData" /
                        ("Level" + std::to_string(i) + ".json");
            auto text = engine::Files::ReadText(path.string());
            if (!text) break;
            auto file = LevelFile::Read(*text, path.string(), log);
            solver::Board board;
            std::string why;
            if (!file || !BoardModel::FromLevelFile(*file, board, why)) break;
            out.push_back({board, BoardModel::WaterAtLevelStart(board), *text});
        }
        return out;
    }();
    return levels;
}

// Seconds per solve as a share of a frame at 60 frames a second, and boards met per second.
void Report(benchmark::State& state, size_t statesPerSolve) {
    state.counters["frames"] = benchmark::Counter(
        1.0 / 60.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["states"] = static_cast<double>(statesPerSolve);
    state.counters["states_per_s"] = benchmark::Counter(static_cast<double>(statesPerSolve),
                                                        benchmark::Counter::kIsIterationInvariantRate);
}

// Solves `board` (`made` moves of `water` made) once per iteration.
void SolveEachIteration(benchmark::State& state, const solver::Board& board, const solver::Water& water,
                        int made = 0) {
    size_t states = 0;
    for (auto _ : state) {
        auto r = solver::Solver::Solve(board, water, made);
        states = r.states;
        benchmark::DoNotOptimize(r);
    }
    Report(state, states);
}

void BM_SolveShippedLevel(benchmark::State& state) {
    const Level& level = Shipped().at(static_cast<size_t>(state.range(0)));
    SolveEachIteration(state, level.board, level.water);
}

void BM_SolveAllShippedLevels(benchmark::State& state) {
    size_t states = 0;
    for (auto _ : state) {
        states = 0;
        for (const Level& level : Shipped()) states += solver::Solver::Solve(level.board, level.water).states;
    }
    Report(state, states);
}

// The twelve-row shipped level whose search meets the most boards.
const Level& LargestTwelveRowLevel() {
    static const Level* largest = [] {
        const Level* best = nullptr;
        size_t most = 0;
        for (const Level& level : Shipped()) {
            if (level.board.RowCount() != 12) continue;
            size_t states = solver::Solver::Solve(level.board, level.water).states;
            if (!best || states > most) {
                best = &level;
                most = states;
            }
        }
        return best ? best : &Shipped().back();
    }();
    return *largest;
}

void BM_SolveLargestTwelveRowLevel(benchmark::State& state) {
    const Level& level = LargestTwelveRowLevel();
    SolveEachIteration(state, level.board, level.water);
}

// What a hint costs: a search from the middle of that level, half its shortest win played.
void BM_HintFromTheMiddleOfALevel(benchmark::State& state) {
    const Level& level = LargestTwelveRowLevel();
    auto solution = solver::Solver::Solve(level.board, level.water).solution;
    solver::Board board = level.board;
    int made = 0;
    for (size_t i = 0; i < solution.size() / 2; ++i) {
        solver::PatientPlay::Play(board, solution[i], level.water, made);
        if (solution[i].Slides()) ++made;
    }
    SolveEachIteration(state, board, level.water, made);
}

// The same hint as the game asks for it: the model read from the live board and water of
// the game scene, half the level played, and the search from there.
void BM_HintFromTheLiveBoard(benchmark::State& state) {
    const Level& level = LargestTwelveRowLevel();
    auto solution = solver::Solver::Solve(level.board, level.water).solution;
    solution.resize(solution.size() / 2);
    BenchGame game(level.text.c_str(), "velloren-hint-bench");
    game.Play(SolutionScript::Write({-1, level.board, level.water, "the level"}, solution, {}).c_str());
    const VLGrid* grid = VLGrid::Instance.get();
    const VLWaterLevel* water = VLWaterLevel::Instance.get();
    if (!grid || !water || !BoardModel::AtRest(*grid)) {
        state.SkipWithError("the game's board is not at rest half-way through the level");
        return;
    }
    size_t states = 0;
    for (auto _ : state) {
        solver::Board board = BoardModel::FromGrid(*grid);
        auto r = solver::Solver::Solve(board, BoardModel::WaterFromScene(*water, board.RowCount()));
        states = r.states;
        benchmark::DoNotOptimize(r);
    }
    Report(state, states);
}

// A dense random settled board of `rows` rows as the level tools made them, kept as a level
// file (bench/boards/DenseR-S.json, seeds 1 to 3), so that `velloren solve` of any build
// can be timed on the same board.
solver::Board DenseBoard(int rows, int seed) {
    auto path = std::filesystem::path(VELLOREN_SOURCE_DIR) / "bench/boards" /
                ("Dense" + std::to_string(rows) + "-" + std::to_string(seed) + ".json");
    engine::Log log;
    log.SetEchoToStderr(false);
    solver::Board board;
    std::string why;
    auto text = engine::Files::ReadText(path.string());
    auto file = text ? LevelFile::Read(*text, path.string(), log) : std::nullopt;
    if (!file || !BoardModel::FromLevelFile(*file, board, why)) return solver::Board();
    return board;
}

// One search of a tall dense board for a player: its time, the boards it met, how the process's
// memory grew while it ran, and its verdict (moves, -1 without a win; gave_up 1 when it met a
// limit). Compare the time with BM_SolveLargestTwelveRowLevel in the same run.
// The plain search the solver grew from (its tests' reference) stands for it with `reference`.
void SolveDense(benchmark::State& state, solver::Player player, bool reference = false) {
    const solver::Board board =
        DenseBoard(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const solver::Water water = BoardModel::WaterAtLevelStart(board);
    const MemoryGrowth memory;
    solver::SolveResult r;
    for (auto _ : state) {
        r = reference ? testsupport::reference::Solve(board, water)
                      : solver::Solver::SolveFor(player, board, water, 0, {}, false);
        benchmark::DoNotOptimize(r);
    }
    state.counters["states"] = static_cast<double>(r.states);
    state.counters["moves"] = r.moves;
    state.counters["gave_up"] = r.gaveUp ? 1 : 0;
    state.counters["memory_MiB"] = memory.MiB();
}

void BM_SolveDenseTallBoard(benchmark::State& state) { SolveDense(state, solver::Player::Patient); }
void BM_SolveDenseTallBoardQuick(benchmark::State& state) { SolveDense(state, solver::Player::Quick); }
void BM_SolveDenseTallBoardReference(benchmark::State& state) {
    SolveDense(state, solver::Player::Patient, true);
}

}  // namespace

BENCHMARK(BM_SolveShippedLevel)
    ->DenseRange(0, static_cast<int>(Shipped().size()) - 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveAllShippedLevels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveLargestTwelveRowLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HintFromTheMiddleOfALevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HintFromTheLiveBoard)->Unit(benchmark::kMillisecond);
// Rows and seed: dense random settled boards of 14 and 16 rows.
BENCHMARK(BM_SolveDenseTallBoard)
    ->ArgsProduct({{14, 16}, {1, 2, 3}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveDenseTallBoardQuick)
    ->ArgsProduct({{14, 16}, {1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveDenseTallBoardReference)
    ->ArgsProduct({{14, 16}, {1, 2, 3}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
