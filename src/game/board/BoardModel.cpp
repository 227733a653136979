/*
 * Converts between the game's boards and the solver's. A level file or the live grid becomes a
 * solver::Board, and the water is set up either from that board or from the scene's water. The
 * conversions keep no state, so a caller wanting a steady live picture tests AtRest before reading
 * the scene.
 */
#include "game/board/BoardModel.h"

#include <cmath>

#include "engine/GameObject.h"
#include "game/board/LevelFile.h"
#include "game/board/VLGameController.h"
#include "game/board/VLGrid.h"
#include "game/hazard/VLWaterLevel.h"
#include "game/pieces/VLBlockGroup.h"
#include "rules/HazardLayout.h"

namespace Velloren {

bool BoardModel::FromLevelFile(const LevelFile& file, solver::Board& out, std::string& why) {
    if (file.rowCount > kMaxRows) {
        why = "it has " + std::to_string(file.rowCount) + " rows; the model holds at most " +
              std::to_string(kMaxRows);
        return false;
    }
    // Replaces whatever `out` held; after a later false it keeps the groups added before the
    // clash.
    out = solver::Board(file.rowCount);
    for (size_t i = 0; i < file.entries.size(); ++i) {
        const LevelEntry& e = file.entries[i];
        if (!out.Add(e.row, e.column, e.width, e.color)) {
            why = "group " + std::to_string(e.column) + "+" + std::to_string(e.width) + "+" +
                  std::to_string(e.row) + "+" + std::to_string(e.color) +
                  " covers a cell of another group of its row";
            return false;
        }
    }
    return true;
}

solver::Board BoardModel::FromGrid(const VLGrid& grid) {
    solver::Board board(static_cast<int>(grid.rows.size()));
    for (size_t r = 0; r < grid.rows.size(); ++r) {
        solver::Row& row = board.rows[r];
        for (auto& ref : grid.rows[r].blockGroups) {
            const VLBlockGroup* g = ref.get();
            // Null refs are left out, as are groups beyond the fixed room of a solver row.
            if (!g || row.count >= row.groups.size()) continue;
            solver::Group m;
            // Read from where the group stands, not from colIndex; 2.98 rounds to column 3.
            m.column = static_cast<int8_t>(std::lround(g->gameObject().localPosition().x));
            m.width = static_cast<int8_t>(g->blocks.size());
            m.marked = g->markedForRemove;
            m.color = g->colorIndex;
            row.Append(m);
        }
    }
    return board;
}

bool BoardModel::AtRest(const VLGrid& grid) {
    VLGameController* controller = VLGameController::Instance.get();
    // Without a controller the grid alone decides.
    return grid.boardBuilt() && grid.AllGroupsAreStill() && !(controller && controller->finishingAMove);
}

solver::Water BoardModel::WaterAtLevelStart(const solver::Board& board) {
    return solver::Water::AtLevelStart(
        solver::Water::GameParams(HazardLayout::FramedRows(board.RowCount(), board.LowestPopulatedRow())),
        board);
}

solver::Water BoardModel::WaterFromScene(const VLWaterLevel& water, int framedRows) {
    solver::Water::Params params = solver::Water::GameParams(framedRows);
    // Must come before Standing, which takes the finished parameters.
    params.riseSpeed = water.riseSpeed;
    return solver::Water::Standing(params, water.gameObject().position().y, water.waterLevel);
}

}  // namespace Velloren
