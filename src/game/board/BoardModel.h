#pragma once

#include <string>

#include "solver/Board.h"
#include "solver/StateSet.h"
#include "solver/Water.h"

namespace Velloren {

class VLGrid;
class VLWaterLevel;
struct LevelFile;

// Builds the solver's model from the game's boards: a level file as the grid builds it, and
// the live board and water as they stand.
class BoardModel {
public:
    // The board the grid builds from `file`: each group filed in its row in file order.
    // False, with `why`, when the file is one the model cannot play (groups that overlap,
    // more rows than the model holds).
    static bool FromLevelFile(const LevelFile& file, solver::Board& out, std::string& why);
    // The live board: each row's live groups in list order, where they stand.
    static solver::Board FromGrid(const VLGrid& grid);

    // The water of a level that starts with `board`, as the game scene plays it.
    static solver::Water WaterAtLevelStart(const solver::Board& board);
    // The live water, its surface and target as they stand, at its own rise speed, for a
    // layout that frames `framedRows` rows (VLGrid::framedRows).
    static solver::Water WaterFromScene(const VLWaterLevel& water, int framedRows);

    // Whether the live board stands still to be modelled: built, no move resolving, no group
    // moving. A hint is the first move of a shortest win from FromGrid and WaterFromScene
    // taken then; the search needs nothing of the scene and may run off the frame loop.
    static bool AtRest(const VLGrid& grid);

    // The largest number of rows the model holds.
    static constexpr int kMaxRows = solver::StateSet::kMaxRows;
};

}  // namespace Velloren
