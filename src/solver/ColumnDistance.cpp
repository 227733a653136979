/*
 * Computes the slide bound by turning a board into a vector of column excesses and looking up its
 * distance from zero. The table for a set of widths is built by breadth-first search on first use
 * and kept in the object, so reusing one ColumnDistance saves that work. SlidesAtRest refines the
 * result of Slides with the actual places of the groups.
 */
#include "solver/ColumnDistance.h"

#include <algorithm>
#include <cstdlib>

#include "solver/MoveRules.h"

namespace Velloren::solver {

namespace {

// Some group of `width` has its leftmost block in `from` and free cells along its row to `to`.
bool ColumnCanSlide(const Board& board, int width, int from, int to) {
    for (const Row& row : board.rows) {
        const int index = row.GroupAt(from);
        if (index < 0 || row.groups[index].width != width) continue;
        // The group's own cells are taken out, since a short slide may overlap the place it
        // leaves.
        const uint8_t others = static_cast<uint8_t>(row.Cells() & ~row.groups[index].Cells());
        const int low = std::min(from, to), high = std::max(from, to) + width;
        // Covers start, target and all between: width 2 from column 1 to 4 gives low 1, high 6 and
        // the mask 0b00111110.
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
    // With 16 blocks two rows remain to clear, so a column holding 3 blocks has excess 1. The
    // excesses sum to zero, as Index requires, when the block count is a multiple of kColumns.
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
    const int found = Lookup(table, excess);
    if (found >= 0) return found;
    // The caller already prunes at this value, so the pass over the effects could not change its
    // decision.
    if (need <= kDepth + 1) return kDepth + 1;
    for (const Vector& effect : table.effects) {
        Vector rest{};
        // Removes one slide's effect: if the rest is within kDepth, kDepth + 1 slides may be
        // enough, and if no effect gets there, at least kDepth + 2 are needed.
        for (int c = 0; c < kColumns; ++c) rest[c] = excess[c] - effect[c];
        if (Lookup(table, rest) >= 0) return kDepth + 1;
    }
    // Two effects before the lookup would cost tens of thousands of probes a board, on boards
    // few moves from the start, which a bound this size rarely prunes anyway.
    return kDepth + 2;
}

int ColumnDistance::SlidesAtRest(const Board& board, int need) {
    const int slides = Slides(board, need);
    // The sharpening can only raise 0 or 1 to 2, so it is skipped when the bound is already higher
    // or the caller prunes at 1.
    if (slides > 1 || need <= 1 || board.Empty() || MoveRules::PressMayMove(board)) return slides;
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
                // With excess +1 in column 5 and -1 in column 2, only a single block going from 5
                // to 2 passes the first test; the board is then searched for one that can make the
                // trip.
                if (after == Vector{} && ColumnCanSlide(board, w, from, to)) return 1;
            }
    }
    return 2;
}

size_t ColumnDistance::Bytes() const {
    size_t bytes = 0;
    for (const auto& [widths, table] : tables_)
        bytes += table.distance.size() + table.effects.size() * sizeof(Vector);
    return bytes;
}

int ColumnDistance::Lookup(const Widths& table, const Vector& v) {
    for (int e : v)
        if (std::abs(e) > kDepth) return -1;
    // Entries hold distance plus one, so an unreached 0 also comes out as -1.
    return table.distance[Index(v)] - 1;
}

size_t ColumnDistance::Index(const Vector& v) {
    size_t index = 0;
    // Reads the columns as base-9 digits, each shifted by kDepth to 0..8, with column 0 the
    // lowest. The zero vector is seven digits of 4, index 2391484 of 4782969. A column outside the
    // range would name another vector's entry, so callers check first.
    for (int c = kColumns - 2; c >= 0; --c)
        index = index * (2 * kDepth + 1) + static_cast<size_t>(v[c] + kDepth);
    return index;
}

const ColumnDistance::Widths& ColumnDistance::Table(unsigned widths) {
    Widths& entry = tables_[widths];
    // A filled distance table marks the entry as built. References into an unordered_map survive
    // later insertions, so a returned table stays valid when others are added.
    if (!entry.distance.empty()) return entry;
    size_t size = 1;
    for (int c = 0; c + 1 < kColumns; ++c) size *= 2 * kDepth + 1;
    entry.distance.assign(size, 0);
    // Stops short of kColumns because a group as wide as the row has nowhere to slide.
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
    entry.distance[Index(layer[0])] = 1;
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
                // Must come before Index, which is only unique within the range.
                if (!inRange) continue;
                uint8_t& known = entry.distance[Index(sum)];
                // Already reached in this or an earlier layer, so its stored distance is no
                // greater than d.
                if (known != 0) continue;
                known = static_cast<uint8_t>(d + 1);
                next.push_back(sum);
            }
        layer.swap(next);
    }
    return entry;
}

}  // namespace Velloren::solver
