#pragma once

#include "hazard/WaterRules.h"

namespace Velloren {

// Where the game scene puts things, in world units (one board cell is one unit). The
// portrait screen shows 9 units across (8 columns and half a cell of margin each side) and
// 16 units down.
struct GameLayout {
    static constexpr float kCameraHalfHeight = 8.0f;
    // World position of the centre of cell (column 0, row 0); rows go down from here.
    static constexpr float kBoardLeft = -3.5f;
    static constexpr float kBoardTop = WaterRules::kSceneLayout.boardTop;
    // A block's collider: contains its centre, stops short of the probes' start at 0.505.
    static constexpr float kBlockColliderSize = 0.96f;
    // The floor the characters walk on, near the bottom of the screen, and the water surface
    // starting just under it.
    static constexpr float kFloorTop = WaterRules::kSceneLayout.floorTop;
    static constexpr float kWaterStart = WaterRules::kSceneLayout.waterStart;
};

}  // namespace Velloren
