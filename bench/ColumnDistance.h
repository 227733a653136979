#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "solver/Board.h"

namespace boundmeasure {

// The column balance of MovesLeftBound solved exactly: the fewest slides whose effects on the
// columns' excess (blocks in the column minus rows still to clear, which clears and floats
// leave as they are) sum to the board's excess, with only the widths of groups on the board
// now (groups keep their width and only disappear). Where a slide can go along its row is
// left out, so the answer never exceeds the slides a win needs. A slide of width w from
// column a to b lowers the excess by one on the cells it leaves and raises it by one on the
// cells it enters; the set of such effects is closed under reversal, so the fewest slides
// from the board's excess to none is the distance of that excess from zero.
class ColumnDistance {
public:
    // At least this many slides; distances past kDepth answer as kDepth + 1 at most.
    int Slides(const Velloren::solver::Board& board) {
        std::array<int, kColumns> excess{};
        int blocks = 0;
        unsigned widths = 0;
        for (const auto& row : board.rows)
            for (int i = 0; i < row.count; ++i) {
                const auto& g = row.groups[i];
                for (int c = g.column; c < g.End(); ++c) ++excess[c];
                blocks += g.width;
                widths |= 1u << g.width;
            }
        if (blocks == 0) return 0;
        int most = 0;
        for (int& e : excess) {
            e -= blocks / kColumns;
            most = std::max(most, std::abs(e));
        }
        // Every slide changes a column's excess by one at most.
        if (most > kDepth) return most;
        const auto& table = Table(widths);
        const auto found = table.find(Pack(excess));
        return found == table.end() ? kDepth + 1 : found->second;
    }

    static constexpr int kDepth = 4;

private:
    static constexpr int kColumns = Velloren::BoardRules::kColumns;

    static uint32_t Pack(const std::array<int, kColumns>& e) {
        uint32_t v = 0;
        for (int c = 0; c < kColumns; ++c) v |= static_cast<uint32_t>(e[c] + 8) << (4 * c);
        return v;
    }

    const std::unordered_map<uint32_t, uint8_t>& Table(unsigned widths) {
        auto& table = tables_[widths];
        if (!table.empty()) return table;
        std::vector<std::array<int, kColumns>> effects;
        for (int w = 1; w < kColumns; ++w) {
            if (!(widths & (1u << w))) continue;
            for (int a = 0; a + w <= kColumns; ++a)
                for (int b = 0; b + w <= kColumns; ++b) {
                    if (a == b) continue;
                    std::array<int, kColumns> effect{};
                    for (int c = a; c < a + w; ++c) --effect[c];
                    for (int c = b; c < b + w; ++c) ++effect[c];
                    effects.push_back(effect);
                }
        }
        std::vector<std::array<int, kColumns>> layer{std::array<int, kColumns>{}}, next;
        table.emplace(Pack(layer[0]), 0);
        for (int d = 1; d <= kDepth; ++d) {
            next.clear();
            for (const auto& v : layer)
                for (const auto& effect : effects) {
                    std::array<int, kColumns> sum{};
                    bool inRange = true;
                    for (int c = 0; c < kColumns; ++c) {
                        sum[c] = v[c] + effect[c];
                        inRange = inRange && std::abs(sum[c]) <= kDepth;
                    }
                    if (inRange && table.emplace(Pack(sum), static_cast<uint8_t>(d)).second) next.push_back(sum);
                }
            layer.swap(next);
        }
        return table;
    }

    std::unordered_map<unsigned, std::unordered_map<uint32_t, uint8_t>> tables_;
};

}  // namespace boundmeasure
