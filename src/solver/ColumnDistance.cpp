#include "solver/ColumnDistance.h"

#include <algorithm>
#include <cstdlib>

#include "solver/MoveRules.h"

namespace Velloren::solver {

namespace {

bool ColumnPressMoves(const Board& board) {
    if (!MoveRules::Settled(board)) return true;
    for (int r = 1; r < board.RowCount(); ++r)
        for (int i = 0; i < board.rows[r].count; ++i)
            if (MoveRules::HasRoomAbove(board, r, i)) return true;
    return false;
}

// Some group of `width` has its leftmost block in `from` and free cells along its row to `to`.
bool ColumnCanSlide(const Board& board, int width, int from, int to) {
    for (const Row& row : board.rows) {
        const int index = row.GroupAt(from);
        if (index < 0 || row.groups[index].width != width) continue;
        const uint8_t others = static_cast<uint8_t>(row.Cells() & ~row.groups[index].Cells());
        const int low = std::min(from, to), high = std::max(from, to) + width;
        const uint8_t path = static_cast<uint8_t>(((1u << (high - low)) - 1u) << low);
        if (!(others & path)) return true;
    }
    return false;
}

}  // namespace

bool ColumnDistance::Excess(const Board& board, Vector& excess, unsigned& widths) {
    excess.fill(0);
    widths = 0;
    int blocks = 0;
    for (const Row& row : board.rows)
        for (int i = 0; i < row.count; ++i) {
            const Group& g = row.groups[i];
            for (int c = g.column; c < g.End(); ++c) ++excess[c];
            blocks += g.width;
            widths |= 1u << g.width;
        }
    if (blocks == 0) return false;
    for (int& e : excess) e -= blocks / kColumns;
    return true;
}

int ColumnDistance::Slides(const Board& board, int need) {
    Vector excess{};
    unsigned widths = 0;
    if (!Excess(board, excess, widths)) return 0;
    int most = 0;
    for (int e : excess) most = std::max(most, std::abs(e));
    if (most > kDepth) return most;
    const Widths& table = Table(widths);
    const auto found = table.distance.find(Pack(excess));
    if (found != table.distance.end()) return found->second;
    if (need <= kDepth + 1) return kDepth + 1;
    for (const Vector& effect : table.effects) {
        Vector rest{};
        for (int c = 0; c < kColumns; ++c) rest[c] = excess[c] - effect[c];
        if (Within(table, rest)) return kDepth + 1;
    }
    // Two effects before the lookup would cost tens of thousands of probes a board, on boards
    // few moves from the start, which a bound this size rarely prunes anyway.
    return kDepth + 2;
}

int ColumnDistance::SlidesAtRest(const Board& board, int need) {
    const int slides = Slides(board, need);
    if (slides > 1 || need <= 1 || board.Empty() || ColumnPressMoves(board)) return slides;
    if (slides == 0) return 2;
    Vector excess{};
    unsigned widths = 0;
    Excess(board, excess, widths);
    for (int w = 1; w < kColumns; ++w) {
        if (!(widths & (1u << w))) continue;
        for (int from = 0; from + w <= kColumns; ++from)
            for (int to = 0; to + w <= kColumns; ++to) {
                if (from == to) continue;
                Vector after = excess;
                for (int c = from; c < from + w; ++c) --after[c];
                for (int c = to; c < to + w; ++c) ++after[c];
                if (after == Vector{} && ColumnCanSlide(board, w, from, to)) return 1;
            }
    }
    return 2;
}

bool ColumnDistance::Within(const Widths& table, const Vector& v) {
    for (int e : v)
        if (std::abs(e) > kDepth) return false;
    return table.distance.count(Pack(v)) != 0;
}

uint32_t ColumnDistance::Pack(const Vector& e) {
    uint32_t v = 0;
    for (int c = 0; c < kColumns; ++c) v |= static_cast<uint32_t>(e[c] + 8) << (4 * c);
    return v;
}

const ColumnDistance::Widths& ColumnDistance::Table(unsigned widths) {
    Widths& entry = tables_[widths];
    if (!entry.distance.empty()) return entry;
    for (int w = 1; w < kColumns; ++w) {
        if (!(widths & (1u << w))) continue;
        for (int a = 0; a + w <= kColumns; ++a)
            for (int b = 0; b + w <= kColumns; ++b) {
                if (a == b) continue;
                Vector effect{};
                for (int c = a; c < a + w; ++c) --effect[c];
                for (int c = b; c < b + w; ++c) ++effect[c];
                entry.effects.push_back(effect);
            }
    }
    // Breadth-first from no excess: each excess is first reached at its distance. A path of
    // kDepth effects never leaves the range [-kDepth, kDepth] in any column.
    std::vector<Vector> layer{Vector{}}, next;
    entry.distance.emplace(Pack(layer[0]), 0);
    for (int d = 1; d <= kDepth; ++d) {
        next.clear();
        for (const Vector& v : layer)
            for (const Vector& effect : entry.effects) {
                Vector sum{};
                bool inRange = true;
                for (int c = 0; c < kColumns; ++c) {
                    sum[c] = v[c] + effect[c];
                    inRange = inRange && std::abs(sum[c]) <= kDepth;
                }
                if (inRange && entry.distance.emplace(Pack(sum), static_cast<uint8_t>(d)).second)
                    next.push_back(sum);
            }
        layer.swap(next);
    }
    return entry;
}

}  // namespace Velloren::solver
