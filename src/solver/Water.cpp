#include "solver/Water.h"

#include "rules/BoardRules.h"
#include "solver/Board.h"
#include "solver/Timing.h"

namespace Velloren::solver {

Water::Params Water::GameParams(int rowCount) {
    Params p;
    p.boardTop = HazardLayout::kBoardTop;
    p.waterStart = Height(p.boardTop, HazardLayout::WaterStart(rowCount));
    // The scene holds the target at the water's start until the set-up places it.
    p.initialTarget = p.waterStart;
    p.characterTop =
        Height(p.boardTop, HazardLayout::CharacterCentre(rowCount)) + HazardLayout::kCharacterHeight / 2;
    p.riseSpeed = HazardLayout::kRiseSpeed;
    p.setupDelay = HazardLayout::kSetupDelay;
    p.targetBelowLowestRow = HazardLayout::kTargetBelowLowestRow;
    p.risePerMove = static_cast<float>(HazardLayout::kRisePerMove);
    p.drownBelowHealth = HazardLayout::kDrownBelowHealth;
    p.frameSeconds = BoardRules::kFrameSeconds;
    return p;
}

Water Water::AtLevelStart(const Params& params, const Board& board) {
    float step = params.riseSpeed * params.frameSeconds;
    std::vector<float> surfaces{params.waterStart};
    // The surface climbs from the frame of the build to the frame whose routines place the
    // target, both included: the water's step comes before the routines in a frame.
    int frames = 1 + Timing::WaitFrames(params.setupDelay, params.frameSeconds);
    for (int f = 0; f < frames; ++f)
        if (surfaces.back() < params.initialTarget) surfaces.push_back(surfaces.back() + step);
    float target = params.initialTarget;
    int lowest = board.LowestPopulatedRow();
    if (lowest >= 0)
        target = Height(params.boardTop, static_cast<float>(lowest)) - params.targetBelowLowestRow;
    Water water(params, std::move(surfaces), target);
    // The set-up's frames, then a frame for each climb after them.
    water.rootFrames_ = frames + water.RootClimbs();
    return water;
}

Water Water::Standing(const Params& params, float surface, float target) {
    return Water(params, {surface}, target);
}

Water::Water(const Params& params, std::vector<float> surfaces, float target)
    : params_(params), step_(params.riseSpeed * params.frameSeconds), surfaces_(std::move(surfaces)) {
    surfacesGiven_ = surfaces_.size();
    if (surfaces_.empty()) surfaces_.push_back(params.waterStart);
    size_t index = surfaces_.size() - 1;
    // Up to the first number of moves at which the water stands over row 0 and one more:
    // past that no board lives.
    bool overTop = false;
    for (int moves = 0; moves < 10000; ++moves) {
        if (moves > 0) target += params.risePerMove;
        // A step of nothing would never arrive; such water stays where it is.
        while (step_ > 0 && surfaces_[index] < target) {
            if (index + 1 == surfaces_.size()) surfaces_.push_back(surfaces_[index] + step_);
            ++index;
        }
        targets_.push_back(target);
        settled_.push_back(index);
        if (overTop) break;
        overTop = Drowns(0, surfaces_[index]) || step_ <= 0;
    }
}

size_t Water::MovesIndex(int moves) const {
    if (moves < 0) return 0;
    return static_cast<size_t>(moves) < settled_.size() ? static_cast<size_t>(moves) : settled_.size() - 1;
}

float Water::Settled(int moves) const { return surfaces_[settled_[MovesIndex(moves)]]; }

float Water::Target(int moves) const { return targets_[MovesIndex(moves)]; }

float Water::SurfaceDuring(int moves, int frame) const {
    size_t from = settled_[MovesIndex(moves)];
    size_t to = settled_[MovesIndex(moves + 1)];
    size_t at = from + static_cast<size_t>(frame < 0 ? -1 : frame) + 1;
    if (frame < 0) return surfaces_[from];
    return surfaces_[at < to ? at : to];
}

int Water::FramesToSettle(int moves) const {
    return static_cast<int>(settled_[MovesIndex(moves + 1)] - settled_[MovesIndex(moves)]);
}

// As the board's transform maps a local height to the world: mirrored in y, then moved.
float Water::Height(float boardTop, float localY) { return boardTop + -localY; }

int Water::FirstDrowningFrame(int moves, float localY) const {
    size_t from = settled_[MovesIndex(moves)];
    size_t to = settled_[MovesIndex(moves + 1)];
    if (!Drowns(localY, surfaces_[to])) return -1;
    // The surface only climbs: the first frame is found by halving. Frame f shows surface
    // from + f + 1 (the water climbs in the frame of the release too).
    size_t low = from + 1, high = to;
    if (from == to) return 0;
    while (low < high) {
        size_t mid = low + (high - low) / 2;
        if (Drowns(localY, surfaces_[mid]))
            high = mid;
        else
            low = mid + 1;
    }
    return static_cast<int>(low - from - 1);
}

float Water::RowHeight(float localY) const { return Height(params_.boardTop, localY); }

bool Water::Drowns(float localY, float surface) const {
    float health = RowHeight(localY) - surface;
    return health < params_.drownBelowHealth;
}

bool Water::AliveAtRest(const Board& board, int moves) const {
    int lowest = board.LowestPopulatedRow();
    if (lowest < 0) return true;
    if (moves < 0 || static_cast<size_t>(moves) >= settled_.size()) return false;
    return !Drowns(static_cast<float>(lowest), Settled(moves));
}

int Water::Allowance(const Board& board, int moves) const {
    // An empty board is won: there is nothing to make moves on.
    if (board.Empty()) return 0;
    int extra = 0;
    while (AliveAtRest(board, moves + extra + 1)) ++extra;
    return extra;
}

bool Water::Supports(const Params& params, int rowCount, std::string& why) {
    float drownLine = Height(params.boardTop, static_cast<float>(rowCount - 1)) - params.drownBelowHealth;
    if (drownLine >= params.characterTop) return true;
    why = "a board of " + std::to_string(rowCount) +
          " rows reaches below the characters' heads, where the water would drown them as soon as it "
          "reached them";
    return false;
}

}  // namespace Velloren::solver
