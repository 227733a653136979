#pragma once

#include <string>
#include <vector>

#include "rules/HazardLayout.h"

namespace Velloren::solver {

class Board;

// The water as a patient player meets it: one who, after every move, waits until the
// surface has stopped and the board has settled before the next. The surface climbs by the
// same step every frame while it is below its target, so where it stops after each move
// depends only on the number of moves, never on the board. Heights are world y, computed
// with the game's own arithmetic so that a verdict at the edge is the game's verdict.
class Water {
public:
    struct Params {
        // World heights: row 0's centre, the surface when the level starts, the target the
        // surface has until the set-up places it, and the characters' heads.
        float boardTop = 0;
        float waterStart = 0;
        float initialTarget = 0;
        float characterTop = 0;
        float riseSpeed = 0;
        double setupDelay = 0;
        float targetBelowLowestRow = 0;
        float risePerMove = 0;
        float drownBelowHealth = 0;
        float frameSeconds = 0;
    };
    // The game's water for a layout that frames `rowCount` rows (HazardLayout::FramedRows).
    static Params GameParams(int rowCount);

    // The water of a level that starts with `board`: the surface climbs towards the initial
    // target until the set-up places the target below the lowest populated row.
    static Water AtLevelStart(const Params& params, const Board& board);
    // The water as it stands: its surface and target now.
    static Water Standing(const Params& params, float surface, float target);

    const Params& params() const { return params_; }
    // The surface and the target after `moves` more moves, each awaited.
    float Settled(int moves) const;
    float Target(int moves) const;
    // The surface in `frame` of move `moves + 1` (frame 0 is its release).
    float SurfaceDuring(int moves, int frame) const;
    // The frames from the release of move `moves + 1` to the last frame in which it climbs.
    int FramesToSettle(int moves) const;
    // The surface as the climbs from the root on index it (see `Surface`): where it stops
    // after `moves` awaited moves, and where it stands when the water is built (its root: the
    // standing surface, or the start of a level's water).
    size_t SettledIndex(int moves) const { return settled_[MovesIndex(moves)]; }
    float Surface(size_t index) const {
        return surfaces_[index < surfaces_.size() ? index : surfaces_.size() - 1];
    }
    // The frames until the surface first stops: for the water of a level start counted from
    // the frame of the build, which is the first; for standing water, its climbs.
    int RootFrames() const { return rootFrames_ >= 0 ? rootFrames_ : RootClimbs(); }

    // The world y of a group at local row coordinate `localY`.
    float RowHeight(float localY) const;
    // Whether a character under water drowns with the lowest populated row's first group at
    // `localY` and the surface at `surface`.
    bool Drowns(float localY, float surface) const;
    // The first frame of move `moves + 1` in which a character would drown with the lowest
    // populated row's first group at `localY` all along; -1 when it would live.
    int FirstDrowningFrame(int moves, float localY) const;
    // Whether a character lives on `board` after `moves` moves, everything at rest.
    bool AliveAtRest(const Board& board, int moves) const;
    // How many more moves that clear nothing a character lives through on `board`, after
    // `moves` moves.
    int Allowance(const Board& board, int moves) const;

    // The model counts on the characters being under water whenever the water could drown
    // them: the lowest row a board can have must stand above their heads. False, with `why`,
    // for a board of `rowCount` rows that reaches lower.
    static bool Supports(const Params& params, int rowCount, std::string& why);

private:
    Water(const Params& params, std::vector<float> surfaces, float target);
    static float Height(float boardTop, float localY);
    // Index into targets_ and settled_; past the last, every board has drowned.
    size_t MovesIndex(int moves) const;

    Params params_;
    float step_ = 0;
    // The surface in every frame it climbs, from the root on.
    std::vector<float> surfaces_;
    // Per number of moves, up to the first at which the water stands over row 0: the target,
    // and the index of the surface where it stops.
    std::vector<float> targets_;
    std::vector<size_t> settled_;
    size_t surfacesGiven_ = 0;
    int rootFrames_ = -1;

    // The climbs from the surfaces given to where the surface first stops.
    int RootClimbs() const { return static_cast<int>(settled_[0] + 1 - surfacesGiven_); }
};

}  // namespace Velloren::solver
