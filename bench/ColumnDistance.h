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
    // The fewest slides when fewer than `need`, else a number of at least `need` (the search
    // only asks whether a board reaches its bound). Distances up to kDepth are looked up; past
    // it, up to kDepth + 2, found by trying one or two slide effects before the lookup.
    int Slides(const Velloren::solver::Board& board, int need) {
        Vector excess{};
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
        const Widths& table = Table(widths);
        const auto found = table.distance.find(Pack(excess));
        if (found != table.distance.end()) return found->second;
        if (need <= kDepth + 1) return kDepth + 1;
        for (const Vector& y : table.effects)
            if (Within(table, Minus(excess, y))) return kDepth + 1;
        if (need <= kDepth + 2) return kDepth + 2;
        for (const Vector& y : table.effects)
            for (const Vector& z : table.effects)
                if (Within(table, Minus(Minus(excess, y), z))) return kDepth + 2;
        return kDepth + 3;
    }

    static constexpr int kDepth = 4;

private:
    static constexpr int kColumns = Velloren::BoardRules::kColumns;

    using Vector = std::array<int, kColumns>;
    struct Widths {
        // Each slide's effect on the excess, and the distance of every excess within kDepth.
        std::vector<Vector> effects;
        std::unordered_map<uint32_t, uint8_t> distance;
    };

    static Vector Minus(const Vector& a, const Vector& b) {
        Vector d{};
        for (int c = 0; c < kColumns; ++c) d[c] = a[c] - b[c];
        return d;
    }
    static bool Within(const Widths& table, const Vector& v) {
        for (int e : v)
            if (std::abs(e) > kDepth) return false;
        return table.distance.count(Pack(v)) != 0;
    }

    static uint32_t Pack(const Vector& e) {
        uint32_t v = 0;
        for (int c = 0; c < kColumns; ++c) v |= static_cast<uint32_t>(e[c] + 8) << (4 * c);
        return v;
    }

    const Widths& Table(unsigned widths) {
        Widths& entry = tables_[widths];
        if (!entry.distance.empty()) return entry;
        auto& table = entry.distance;
        std::vector<Vector>& effects = entry.effects;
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
        return entry;
    }

    std::unordered_map<unsigned, Widths> tables_;
};

}  // namespace boundmeasure
