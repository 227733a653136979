#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "BenchGame.h"

namespace {

// A 16-row board with `perRow` single-cell groups in every row (never a full row, so nothing
// clears), as a level file.
std::string BoardOfSingles(int perRow) {
    std::string items;
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < perRow; ++col)
            items += "\"" + std::to_string(col) + "+1+" + std::to_string(row) + "+" +
                     std::to_string((row + col) % 7) + "\",";
    return "{\"Items\":[" + items + "\"16\"]}";
}

size_t HeapInUse() { return mallinfo2().uordblks; }

// What one block group costs on the heap once its level has loaded and played a second: the
// heap of the game over a board of 112 groups less that over a board of 16 (the same rows, so
// the same scene around them), over the 96 groups between.
void BM_MemoryPerGroup(benchmark::State& state) {
    double perGroup = 0;
    double scene = 0;
    for (auto _ : state) {
        size_t heap[2] = {0, 0};
        const int perRow[2] = {1, 7};
        for (int i = 0; i < 2; ++i) {
            const size_t before = HeapInUse();
            {
                BenchGame game(BoardOfSingles(perRow[i]).c_str(), "velloren-bench-memory");
                game.Play("wait 1");
                heap[i] = HeapInUse() - before;
            }
        }
        perGroup =
            (static_cast<double>(heap[1]) - static_cast<double>(heap[0])) / (16.0 * (perRow[1] - perRow[0]));
        scene = static_cast<double>(heap[0]);
    }
    state.counters["bytes_per_group"] = perGroup;
    state.counters["scene_bytes_16_groups"] = scene;
    state.counters["group_of_scene"] = perGroup / scene;
}

}  // namespace

BENCHMARK(BM_MemoryPerGroup)->Iterations(3)->Unit(benchmark::kMillisecond);
