#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "solver/Board.h"
#include "solver/MoveRules.h"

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
    // A lower bound on the slides a win needs: the distance itself up to kDepth (looked up);
    // past it kDepth + 1, or kDepth + 2 when no slide effect brings the excess within kDepth
    // (tried only when `need`, the value at which the caller prunes, asks for it); or the
    // largest excess of a column when that is larger.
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
        // Two effects before the lookup would cost tens of thousands of probes a board, for
        // boards few moves from the start, which a bound this size rarely prunes anyway.
        return kDepth + 2;
    }

    // Slides() sharpened where it says 0 or 1, on a board at rest where no press moves anything
    // (settled, no group with room above), so that the board changes only through slides:
    //   - an excess of zero: no win without a slide (nothing moves without one), and none with
    //     exactly one (it leaves the excess non-zero, and presses after it change no column):
    //     two at least;
    //   - an excess that one slide's effect makes zero allows only the slides with that effect
    //     (a width, a column it leaves and one it enters); when no group of the board has such
    //     a width and place, with free cells along its row to the target, one slide cannot
    //     win: two.
    int SlidesAtRest(const Velloren::solver::Board& board, int need) {
        const int slides = Slides(board, need);
        if (slides > 1 || need <= 1 || board.Empty() || MayPress(board)) return slides;
        if (slides == 0) return 2;
        Vector excess{};
        int blocks = 0;
        for (const auto& row : board.rows)
            for (int i = 0; i < row.count; ++i) {
                const auto& g = row.groups[i];
                for (int c = g.column; c < g.End(); ++c) ++excess[c];
                blocks += g.width;
            }
        for (int& e : excess) e -= blocks / kColumns;
        // Every slide whose effect cancels the excess, tried on the board.
        for (int w = 1; w < kColumns; ++w)
            for (int from = 0; from + w <= kColumns; ++from)
                for (int to = 0; to + w <= kColumns; ++to) {
                    if (from == to) continue;
                    Vector after = excess;
                    for (int c = from; c < from + w; ++c) --after[c];
                    for (int c = to; c < to + w; ++c) ++after[c];
                    if (after == Vector{} && CanSlide(board, w, from, to)) return 1;
                }
        return 2;
    }

    static constexpr int kDepth = 4;

private:
    static bool MayPress(const Velloren::solver::Board& board) {
        if (!Velloren::solver::MoveRules::Settled(board)) return true;
        for (int r = 1; r < board.RowCount(); ++r)
            for (int i = 0; i < board.rows[r].count; ++i)
                if (Velloren::solver::MoveRules::HasRoomAbove(board, r, i)) return true;
        return false;
    }

    // Some group of `width` has its leftmost block in `from` and free cells along its row to `to`.
    static bool CanSlide(const Velloren::solver::Board& board, int width, int from, int to) {
        if (from < 0 || to < 0 || from + width > kColumns || to + width > kColumns) return false;
        for (const auto& row : board.rows) {
            const int index = row.GroupAt(from);
            if (index < 0 || row.groups[index].width != width) continue;
            const uint8_t others = static_cast<uint8_t>(row.Cells() & ~row.groups[index].Cells());
            const int low = std::min(from, to), high = std::max(from, to) + width;
            const uint8_t path = static_cast<uint8_t>(((1u << (high - low)) - 1u) << low);
            if (!(others & path)) return true;
        }
        return false;
    }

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
                    if (inRange && table.emplace(Pack(sum), static_cast<uint8_t>(d)).second)
                        next.push_back(sum);
                }
            layer.swap(next);
        }
        return entry;
    }

    std::unordered_map<unsigned, Widths> tables_;
};

}  // namespace boundmeasure
