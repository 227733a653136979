#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "solver/Board.h"

namespace Velloren::solver {

// The boards a search has met, each stored once as a compact key, row by row (see Encode):
// the groups' places, widths and marks in list order. Colours are left out: no rule reads
// them, so boards that differ only in colour play alike.
class StateSet {
public:
    static constexpr int kMaxRows = 31;
    struct Key {
        std::array<uint8_t, kMaxRows*(BoardRules::kColumns + 3)> bytes;
        uint16_t size = 0;
    };

    static void Encode(const Board& board, Key& out);
    // The key of the board after the group at `index` of the row whose bytes begin at
    // `rowStart` (see Decode) slid to `column`, nothing else changed.
    static void Slide(Key& key, uint16_t rowStart, int index, const Group& group, int column);
    // Decodes into `board`, which keeps its storage. With `rowStarts`, also where each row's
    // bytes begin in the key.
    static void Decode(const uint8_t* key, size_t size, Board& board, uint16_t* rowStarts = nullptr);

    // The index of the key, adding it when it is new (`added` tells which).
    uint32_t Insert(const Key& key, bool& added);
    size_t size() const { return offsets_.size() - 1; }
    // The storage it fills, in bytes (room a vector holds in reserve is not touched, so it
    // takes no memory until it is filled).
    size_t Bytes() const {
        return blocks_.size() * kBlockBytes + offsets_.size() * sizeof(uint32_t) + slots_.size();
    }
    void Decode(uint32_t index, Board& board, uint16_t* rowStarts = nullptr) const;
    // A copy of the key stored at `index`.
    void KeyOf(uint32_t index, Key& out) const;

private:
    static uint64_t Hash(const uint8_t* data, size_t size);
    void Grow();
    const uint8_t* At(uint32_t offset) const {
        return blocks_[offset >> kBlockBits].get() + (offset & (kBlockBytes - 1));
    }
    // Where the key at `index` begins: where the one before it ends, or the start of its block.
    uint32_t Start(uint32_t index) const;

    // The keys lie one after another in blocks that are never moved, so that the storage
    // grows by a block at a time, never by a copy of all of it; a key never straddles two.
    static constexpr int kBlockBits = 22;
    static constexpr size_t kBlockBytes = size_t{1} << kBlockBits;
    std::vector<std::unique_ptr<uint8_t[]>> blocks_;
    // Where each key ends, as an offset into the blocks laid end to end, after a first 0.
    std::vector<uint32_t> offsets_{0};
    // Open addressing, each slot five bytes: the key's index + 1 (0 is an empty slot) and the
    // top byte of its hash, so that a probe rarely reads a key it does not match. Growing
    // hashes the keys again, in the order they are stored.
    static constexpr size_t kSlotBytes = 5;
    static constexpr size_t kFirstSlots = 1024;
    size_t slotCount_ = kFirstSlots;
    std::vector<uint8_t> slots_ = std::vector<uint8_t>(kFirstSlots * kSlotBytes, 0);
};

}  // namespace Velloren::solver
