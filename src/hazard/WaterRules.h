#pragma once

namespace Velloren {

// The water's tuning and the heights it is measured against: everything that decides how
// many moves a level allows. The scene and the water play by these values and the solver
// counts with them, so a change here changes both. Plain constants, so that code without the
// engine reads them too.
struct WaterRules {
    // World units per second of game time at which the surface climbs towards its target.
    static constexpr float kRiseSpeed = 0.4f;
    // The target the surface climbs towards from the level's start until the set-up places it.
    static constexpr float kInitialTarget = 2;
    // The set-up places the target this many seconds of game time after the board is built...
    static constexpr double kSetupDelay = 0.4;
    // ...this far below the lowest populated row.
    static constexpr float kTargetBelowLowestRow = 4;
    // Every released drag that moved a group raises the target by this.
    static constexpr int kRisePerMove = 1;
    // A character under water has the lowest populated row's height above the surface as its
    // health, never below kHealthFloor, and drowns once it is below kDrownBelowHealth.
    static constexpr float kDrownBelowHealth = -1;
    static constexpr float kHealthFloor = -2;

    // Heights in world units (one board cell is one unit; rows go down from row 0).
    struct Layout {
        float boardTop;    // the centre of row 0
        float floorTop;    // the floor the characters stand on
        float waterStart;  // the surface when the level starts
    };
    // The characters stand on the floor and are less tall than this.
    static constexpr float kCharacterHeight = 1.0f;
    // The layout the scene is built with, before any level is read.
    static constexpr Layout kSceneLayout{5.0f, -7.3f, -7.6f};
    // The layout a board of `rowCount` rows is played in. Every board is laid out alike
    // today; a layout that follows the row count changes this and the scene together.
    static constexpr Layout LayoutFor(int /*rowCount*/) { return kSceneLayout; }
};

}  // namespace Velloren
