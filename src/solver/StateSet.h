#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "solver/Board.h"

namespace Velloren::solver {

// The boards a search has met, each stored once as a compact key: per row its group count,
// then per group its column, width and mark, in list order. Colours are left out: no rule
// reads them, so boards that differ only in colour play alike.
class StateSet {
public:
    using Key = std::basic_string<uint8_t>;

    static void Encode(const Board& board, Key& out);
    // Decodes into `board`, which keeps its storage.
    static void Decode(const uint8_t* key, size_t size, Board& board);

    // The index of the key, adding it when it is new (`added` tells which).
    uint32_t Insert(const Key& key, bool& added);
    size_t size() const { return offsets_.size() - 1; }
    void Decode(uint32_t index, Board& board) const;

private:
    static uint64_t Hash(const uint8_t* data, size_t size);
    bool Equal(uint32_t index, const Key& key) const;
    void Grow();

    std::vector<uint8_t> arena_;
    std::vector<uint32_t> offsets_{0};
    std::vector<uint32_t> hashes_;
    // Open addressing: 0 is an empty slot, otherwise the index + 1.
    std::vector<uint32_t> slots_ = std::vector<uint32_t>(1024, 0);
};

}  // namespace Velloren::solver
