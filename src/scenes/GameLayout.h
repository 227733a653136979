#pragma once

namespace Velloren {

// Where the game scene puts things, in world units (one board cell is one unit). The
// portrait screen shows 9 units across (8 columns and half a cell of margin each side) and
// 16 units down.
struct GameLayout {
    static constexpr float kCameraHalfHeight = 8.0f;
    // World position of the centre of cell (column 0, row 0); rows go down from here.
    static constexpr float kBoardLeft = -3.5f;
    static constexpr float kBoardTop = 5.0f;
    // A block's collider covers its whole cell, so the colliders of neighbouring blocks meet
    // and a press anywhere on a block lands; it still stops short of the probes' start 0.505
    // from the centre.
    static constexpr float kBlockColliderSize = 1.0f;
    // The floor the characters walk on, near the bottom of the screen, and the water surface
    // starting just under it.
    static constexpr float kFloorTop = -7.3f;
    static constexpr float kWaterStart = -7.6f;
};

}  // namespace Velloren
