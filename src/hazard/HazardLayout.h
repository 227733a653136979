#pragma once

namespace Velloren {

// Where a level's floor, characters and starting water stand, as functions of the board's
// row count: the game scene lays itself out from these, and they decide how many needless
// drags a character survives, so whatever counts a level's spare moves reads them here too.
//
// Heights are in board rows, as board-local y grows: down the screen from row 0's centre at
// 0, so row r's centre is at r and the last row's at rows - 1.
struct HazardLayout {
    // The floor's top: one free cell under the last row, room for the characters.
    static constexpr float kFloorBelowLastRow = 1.5f;
    // The characters' centre, standing on the floor (their colliders are 0.8 high).
    static constexpr float kCharacterAboveFloor = 0.45f;
    // The water's surface at the start: half a row under the target the water is given
    // once the level is built (4 rows under the lowest populated row), so it settles there
    // and every drag that moves a group then raises it by a whole row.
    static constexpr float kWaterStartBelowLastRow = 4.5f;
    // The surface's climb in rows per second of game time: twice the water's default pace,
    // so that the water a drag raises arrives while the move still matters.
    static constexpr float kRiseSpeed = 0.4f;

    static constexpr float LastRow(int rows) { return static_cast<float>(rows - 1); }
    static constexpr float FloorTop(int rows) { return LastRow(rows) + kFloorBelowLastRow; }
    static constexpr float CharacterCentre(int rows) { return FloorTop(rows) - kCharacterAboveFloor; }
    static constexpr float WaterStart(int rows) { return LastRow(rows) + kWaterStartBelowLastRow; }
};

}  // namespace Velloren
