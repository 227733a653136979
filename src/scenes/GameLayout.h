#pragma once

#include <algorithm>

#include "game/board/LevelFile.h"
#include "rules/HazardLayout.h"

namespace Velloren {

// Where the game scene puts things, in world units (one board cell is one unit, y up). The
// board's top row stays put; what lies below it follows the level's row count (HazardLayout),
// and the camera frames it all on the portrait screen.
struct GameLayout {
    // The portrait screen, width over height.
    static constexpr float kAspect = 9.0f / 16.0f;
    // The smallest view: 9 units across (8 columns and half a cell each side) and 16 down.
    static constexpr float kCameraHalfHeight = 8.0f;
    // World position of the centre of cell (column 0, row 0); rows go down from here.
    static constexpr float kBoardLeft = -3.5f;
    static constexpr float kBoardTop = HazardLayout::kBoardTop;
    // A block's collider covers its whole cell, so the colliders of neighbouring blocks meet
    // and a press anywhere on a block lands; it still stops short of the probes' start 0.505
    // from the centre.
    static constexpr float kBlockColliderSize = 1.0f;
    // The top of the screen is kept for the level label, the progress bar and the caption
    // under them, with room left over for the hint's glow above the top row.
    static constexpr float kInterfaceShare = 3.0f / 16;
    // How deep the water shows under its starting surface.
    static constexpr float kWaterShown = 1.5f;
    // The tallest board the scene frames: its cells are still about two thirds of the size
    // of a short board's. The level reader refuses taller files.
    static constexpr int kMaxRows = LevelFile::kMaxRows;

    // What the camera shows: the interface over the board's top row, and everything down to
    // some water under its starting surface, never less than the smallest view.
    struct View {
        float centreY = 0;
        float halfHeight = kCameraHalfHeight;
        float halfWidth() const { return halfHeight * kAspect; }
        float top() const { return centreY + halfHeight; }
        float bottom() const { return centreY - halfHeight; }
    };
    static View ViewFor(float waterStart) {
        float boardTop = kBoardTop + 0.5f;
        float span = boardTop - (waterStart - kWaterShown);
        float half = std::max(kCameraHalfHeight, span / (2 * (1 - kInterfaceShare)));
        return {boardTop + 2 * half * kInterfaceShare - half, half};
    }
};

}  // namespace Velloren
