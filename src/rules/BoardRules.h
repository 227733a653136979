#pragma once

namespace Velloren {

// The rules of the board that the game plays and the solver models: its width, when a row is
// full, and the timing of a move's resolution. Plain constants, so that code without the
// engine (the solver) reads the same values as the game.
struct BoardRules {
    // Columns 0 to kColumns - 1.
    static constexpr int kColumns = 8;
    static constexpr int kLastColumn = kColumns - 1;
    // A row is full, and explodes, when its groups hold more blocks than this.
    static constexpr int kFullRowAbove = kColumns - 1;
    static constexpr bool IsFull(int blocks) { return blocks > kFullRowAbove; }

    // The game caps its frame rate here; the headless runner steps frames of this length.
    static constexpr int kFramesPerSecond = 60;
    static constexpr float kFrameSeconds = 1.0f / kFramesPerSecond;

    // A new board's groups appear this long after the build, row r another r times
    // kSpawnSecondsPerRow later; the first to appear opens the level for input.
    static constexpr double kSpawnSeconds = 1.5;
    static constexpr double kSpawnSecondsPerRow = 0.1;

    // Seconds per cell of a group's slide (sideways or up).
    static constexpr float kSlideSeconds = 0.04f;
    // A slide ends once the group is this close to its target.
    static constexpr float kArrivedDistance = 0.1f;
    // A cleared row explodes for this long before it is removed, and the rows below take
    // this long to shift up before the resolution goes on.
    static constexpr double kExplodeSeconds = 0.3;
    static constexpr double kShiftSeconds = 0.3;
};

}  // namespace Velloren
