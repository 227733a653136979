/*
 * Reads arbitrary bytes as a level file and checks that whatever is accepted stays inside the
 * board's limits; refused input is a sound outcome.
 */
#include <vector>

#include "engine/Log.h"
#include "game/board/LevelFile.h"
#include "targets/FuzzTargets.h"

namespace fuzztargets {

std::string LevelFileText(std::string_view bytes) {
    engine::Log log;
    log.SetEchoToStderr(false);
    auto file = Velloren::LevelFile::Read(bytes, "fuzz", log);
    if (!file) return {};
    if (file->rowCount < 0 || file->rowCount > Velloren::LevelFile::kMaxRows) return "row count out of range";
    std::vector<int> rowBlocks(static_cast<size_t>(file->rowCount), 0);
    for (const auto& e : file->entries) {
        if (e.column < 0 || e.width < 1 || e.column + e.width > 8) return "entry beyond the 8 columns";
        if (e.row < 0 || e.row >= file->rowCount) return "entry beyond the rows";
        if (e.color < 0) return "negative colour";
        // Relies on the row check above for its index. Entries of widths 5 and 4 in one row bring
        // its sum to 9 and are reported, though each fits alone.
        if ((rowBlocks[static_cast<size_t>(e.row)] += e.width) > 8)
            return "more blocks in a row than it holds";
    }
    return {};
}

}  // namespace fuzztargets
