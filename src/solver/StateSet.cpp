#include "solver/StateSet.h"

#include <bit>
#include <cstring>

namespace Velloren::solver {

namespace {

// A row whose groups are filed left to right and none marked, as nearly every row at rest is,
// is its cells and its groups' leftmost cells: two bytes. Any other row is a marker no such
// pair can be (a group's leftmost cell that is not a cell), its group count and a byte per
// group in list order: column, width and mark.
constexpr uint8_t kListedMarker = 1;

uint8_t GroupByte(const Group& g) {
    return static_cast<uint8_t>(g.column | ((g.width - 1) << 3) | (g.marked ? 0x40 : 0));
}

}  // namespace

void StateSet::Encode(const Board& board, Key& out) {
    uint16_t at = 0;
    // Rows under the last populated one are left out: a key that ends early decodes them
    // empty, and a row's bytes tell where they end, so a key still names one board.
    uint16_t end = 0;
    for (const Row& row : board.rows) {
        if (row.count == 0) {
            out.bytes[at++] = 0;
            out.bytes[at++] = 0;
            continue;
        }
        uint8_t starts = 0;
        bool inColumnOrder = true;
        int previous = -1;
        for (int i = 0; i < row.count; ++i) {
            const Group& g = row.groups[i];
            inColumnOrder = inColumnOrder && !g.marked && g.column > previous;
            previous = g.column;
            starts = static_cast<uint8_t>(starts | (1u << g.column));
        }
        if (inColumnOrder) {
            out.bytes[at++] = row.Cells();
            out.bytes[at++] = starts;
        } else {
            out.bytes[at++] = 0;
            out.bytes[at++] = kListedMarker;
            out.bytes[at++] = row.count;
            for (int i = 0; i < row.count; ++i) out.bytes[at++] = GroupByte(row.groups[i]);
        }
        end = at;
    }
    out.size = end;
}

void StateSet::Decode(const uint8_t* key, size_t size, Board& board, uint16_t* rowStarts) {
    size_t at = 0;
    for (size_t r = 0; r < board.rows.size(); ++r) {
        Row& row = board.rows[r];
        if (rowStarts) rowStarts[r] = static_cast<uint16_t>(at);
        row.Clear();
        if (at + 2 > size) continue;
        const uint8_t cells = key[at++];
        const uint8_t starts = key[at++];
        if (cells == 0 && starts == kListedMarker) {
            int count = key[at++];
            for (int i = 0; i < count; ++i) {
                uint8_t b = key[at++];
                Group g;
                g.column = static_cast<int8_t>(b & 7);
                g.width = static_cast<int8_t>(((b >> 3) & 7) + 1);
                g.marked = (b & 0x40) != 0;
                row.Append(g);
            }
            continue;
        }
        // A group ends at the next free cell or the next group's leftmost cell.
        const unsigned stops = (~unsigned{cells} | starts) & ((1u << BoardRules::kColumns) - 1u);
        for (unsigned left = starts; left; left &= left - 1) {
            const int column = std::countr_zero(left);
            const unsigned after = stops >> (column + 1);
            const int end = after ? column + 1 + std::countr_zero(after) : BoardRules::kColumns;
            Group g;
            g.column = static_cast<int8_t>(column);
            g.width = static_cast<int8_t>(end - column);
            row.Append(g);
        }
    }
}

void StateSet::Slide(Key& key, uint16_t rowStart, int index, const Group& group, int column) {
    Group moved = group;
    moved.column = static_cast<int8_t>(column);
    uint8_t* bytes = key.bytes.data() + rowStart;
    if (bytes[0] == 0 && bytes[1] == kListedMarker) {
        bytes[3 + index] = GroupByte(moved);
        return;
    }
    // A slide never passes another group: the row stays in column order.
    bytes[0] = static_cast<uint8_t>((bytes[0] & ~group.Cells()) | moved.Cells());
    bytes[1] = static_cast<uint8_t>((bytes[1] & ~(1u << group.column)) | (1u << column));
}

void StateSet::Decode(uint32_t index, Board& board, uint16_t* rowStarts) const {
    const uint32_t start = Start(index);
    Decode(At(start), offsets_[index + 1] - start, board, rowStarts);
}

void StateSet::KeyOf(uint32_t index, Key& out) const {
    const uint32_t start = Start(index);
    out.size = static_cast<uint16_t>(offsets_[index + 1] - start);
    if (out.size > 0) std::memcpy(out.bytes.data(), At(start), out.size);
}

uint32_t StateSet::Start(uint32_t index) const {
    const uint32_t end = offsets_[index + 1];
    if (end == offsets_[index]) return end;
    const uint32_t blockStart = ((end - 1) >> kBlockBits) << kBlockBits;
    return offsets_[index] > blockStart ? offsets_[index] : blockStart;
}

uint64_t StateSet::Hash(const uint8_t* data, size_t size) {
    // Eight bytes a step: a search hashes every board it meets, most of them twice.
    uint64_t h = 0x9e3779b97f4a7c15ull ^ size;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, data + i, 8);
        h = (h ^ word) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    if (i < size) {
        uint64_t word = 0;
        std::memcpy(&word, data + i, size - i);
        h = (h ^ word) * 0xc4ceb9fe1a85ec53ull;
    }
    h ^= h >> 29;
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 32);
}

namespace {

// The low bits of a hash place a key, its top byte tells keys in nearby slots apart.
uint8_t SlotTag(uint64_t hash) { return static_cast<uint8_t>(hash >> 56); }

uint32_t SlotIndex(const uint8_t* slot) {
    uint32_t stored;
    std::memcpy(&stored, slot, sizeof stored);
    return stored;
}

void FillSlot(uint8_t* slot, uint32_t stored, uint8_t tag) {
    std::memcpy(slot, &stored, sizeof stored);
    slot[4] = tag;
}

}  // namespace

uint32_t StateSet::Insert(const Key& key, bool& added) {
    const uint64_t h = Hash(key.bytes.data(), key.size);
    const uint8_t tag = SlotTag(h);
    const size_t mask = slotCount_ - 1;
    for (size_t s = h & mask;; s = (s + 1) & mask) {
        uint8_t* slot = slots_.data() + s * kSlotBytes;
        const uint32_t stored = SlotIndex(slot);
        if (stored == 0) {
            uint32_t index = static_cast<uint32_t>(size());
            size_t start = offsets_.back();
            if (start + key.size > blocks_.size() * kBlockBytes) {
                start = blocks_.size() * kBlockBytes;
                blocks_.push_back(std::make_unique<uint8_t[]>(kBlockBytes));
            }
            if (key.size > 0)
                std::memcpy(blocks_[start >> kBlockBits].get() + (start & (kBlockBytes - 1)),
                            key.bytes.data(), key.size);
            offsets_.push_back(static_cast<uint32_t>(start + key.size));
            FillSlot(slot, index + 1, tag);
            added = true;
            // Three quarters full at most: probes stay short, and a board costs 7 to 13 bytes
            // of slots.
            if (size() * 4 > slotCount_ * 3) Grow();
            return index;
        }
        if (slot[4] != tag) continue;
        uint32_t index = stored - 1;
        const uint32_t begin = Start(index);
        size_t size = offsets_[index + 1] - begin;
        if (size == key.size && (size == 0 || std::memcmp(At(begin), key.bytes.data(), size) == 0)) {
            added = false;
            return index;
        }
    }
}

void StateSet::Grow() {
    // The keys place themselves again: the old slots are not needed, so they go first.
    slotCount_ *= 2;
    std::vector<uint8_t>().swap(slots_);
    slots_.assign(slotCount_ * kSlotBytes, 0);
    const size_t mask = slotCount_ - 1;
    for (uint32_t index = 0; index < size(); ++index) {
        const uint32_t begin = Start(index);
        const size_t bytes = offsets_[index + 1] - begin;
        const uint64_t h = Hash(bytes > 0 ? At(begin) : nullptr, bytes);
        size_t s = h & mask;
        while (SlotIndex(slots_.data() + s * kSlotBytes) != 0) s = (s + 1) & mask;
        FillSlot(slots_.data() + s * kSlotBytes, index + 1, SlotTag(h));
    }
}

}  // namespace Velloren::solver
