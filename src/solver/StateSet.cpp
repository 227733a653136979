#include "solver/StateSet.h"

#include <cstring>

namespace Velloren::solver {

void StateSet::Encode(const Board& board, Key& out) {
    out.clear();
    for (const Row& row : board.rows) {
        out.push_back(row.count);
        for (int i = 0; i < row.count; ++i) {
            const Group& g = row.groups[i];
            out.push_back(static_cast<uint8_t>(g.column | ((g.width - 1) << 3) | (g.marked ? 0x40 : 0)));
        }
    }
}

void StateSet::Decode(const uint8_t* key, size_t size, Board& board) {
    size_t at = 0;
    for (Row& row : board.rows) {
        row.count = at < size ? key[at++] : 0;
        for (int i = 0; i < row.count; ++i) {
            uint8_t b = key[at++];
            Group g;
            g.column = static_cast<int8_t>(b & 7);
            g.width = static_cast<int8_t>(((b >> 3) & 7) + 1);
            g.marked = (b & 0x40) != 0;
            row.groups[i] = g;
        }
    }
}

void StateSet::Decode(uint32_t index, Board& board) const {
    Decode(arena_.data() + offsets_[index], offsets_[index + 1] - offsets_[index], board);
}

uint64_t StateSet::Hash(const uint8_t* data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h ^ (h >> 29);
}

bool StateSet::Equal(uint32_t index, const Key& key) const {
    size_t size = offsets_[index + 1] - offsets_[index];
    return size == key.size() && std::memcmp(arena_.data() + offsets_[index], key.data(), size) == 0;
}

uint32_t StateSet::Insert(const Key& key, bool& added) {
    uint32_t h = static_cast<uint32_t>(Hash(key.data(), key.size()));
    size_t mask = slots_.size() - 1;
    for (size_t s = h & mask;; s = (s + 1) & mask) {
        uint32_t slot = slots_[s];
        if (slot == 0) {
            uint32_t index = static_cast<uint32_t>(size());
            arena_.insert(arena_.end(), key.begin(), key.end());
            offsets_.push_back(static_cast<uint32_t>(arena_.size()));
            hashes_.push_back(h);
            slots_[s] = index + 1;
            added = true;
            if (size() * 2 > slots_.size()) Grow();
            return index;
        }
        if (hashes_[slot - 1] == h && Equal(slot - 1, key)) {
            added = false;
            return slot - 1;
        }
    }
}

void StateSet::Grow() {
    std::vector<uint32_t> slots(slots_.size() * 2, 0);
    size_t mask = slots.size() - 1;
    for (uint32_t i = 0; i < size(); ++i) {
        size_t s = hashes_[i] & mask;
        while (slots[s] != 0) s = (s + 1) & mask;
        slots[s] = i + 1;
    }
    slots_ = std::move(slots);
}

}  // namespace Velloren::solver
