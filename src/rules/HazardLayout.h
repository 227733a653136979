#pragma once

namespace Velloren {

// Where a level's floor, characters and starting water stand, as functions of the board's
// row count, and the water's tuning: the game scene lays itself out from these and the water
// and the characters play by them, and they decide how many needless drags a character
// survives, so the solver counts a level's spare moves from them too. Plain constants, so
// that code without the engine reads them.
//
// Heights are in board rows, as board-local y grows: down the screen from row 0's centre at
// 0, so row r's centre is at r and the last row's at rows - 1.
struct HazardLayout {
    // The world height of row 0's centre: the board hangs from it, mirrored in y.
    static constexpr float kBoardTop = 5.0f;
    // The floor's top: one free cell under the last row, room for the characters.
    static constexpr float kFloorBelowLastRow = 1.5f;
    // The characters' centre, standing on the floor.
    static constexpr float kCharacterAboveFloor = 0.45f;
    // The water's surface at the start: half a row under the target the water is given
    // once the level is built (4 rows under the lowest populated row), so it settles there
    // and every drag that moves a group then raises it by a whole row.
    static constexpr float kWaterStartBelowLastRow = 4.5f;
    // The surface's climb in rows per second of game time: twice the water's default pace,
    // so that the water a drag raises arrives while the move still matters.
    static constexpr float kRiseSpeed = 0.4f;
    // The set-up places the water's target this many seconds of game time after the board
    // is built...
    static constexpr double kSetupDelay = 0.4;
    // ...this far below the lowest populated row.
    static constexpr float kTargetBelowLowestRow = 4;
    // Every released drag that moved a group raises the target by this.
    static constexpr int kRisePerMove = 1;
    // A character under water has the lowest populated row's height above the surface as its
    // health, never below kHealthFloor, and drowns once it is below kDrownBelowHealth.
    static constexpr float kDrownBelowHealth = -1;
    static constexpr float kHealthFloor = -2;
    // The characters' colliders are this high.
    static constexpr float kCharacterHeight = 0.8f;

    // The rows a level's layout frames: down to its lowest populated row, so that empty rows
    // at the bottom of a file leave no gap between the blocks and the floor and the water and
    // the characters start where they would on any board. A board with no blocks keeps all of
    // its rows.
    static constexpr int FramedRows(int rows, int lowestPopulatedRow) {
        return lowestPopulatedRow >= 0 && lowestPopulatedRow < rows ? lowestPopulatedRow + 1 : rows;
    }

    static constexpr float LastRow(int rows) { return static_cast<float>(rows - 1); }
    static constexpr float FloorTop(int rows) { return LastRow(rows) + kFloorBelowLastRow; }
    static constexpr float CharacterCentre(int rows) { return FloorTop(rows) - kCharacterAboveFloor; }
    static constexpr float WaterStart(int rows) { return LastRow(rows) + kWaterStartBelowLastRow; }
};

}  // namespace Velloren
