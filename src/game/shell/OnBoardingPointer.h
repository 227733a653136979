#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"

namespace Velloren {

class VLBlockGroup;
class VLRow;

// A tutorial overlay's pointer, drawn over the board: a hand that drags a group the player
// can move to where it will rise (Move), or an arrow that bobs over the water's surface
// (Water). It only draws; presses go through to the board.
class OnBoardingPointer : public engine::Component {
public:
    enum class Target { Move, Water };

    Target target = Target::Move;
    engine::Ref<engine::SpriteRenderer> picture;
    // One gesture: appear, drag, hold, fade.
    float period = 2.2f;
    // Over the water: how high above the surface the arrow's tip stays.
    float waterClearance = 1.2f;

    void OnFrame() override;

    // The move a hand shows on this board: a group and the columns it slides (negative:
    // left). Best is a slide after which the group rises and fills the row above; else one
    // after which it rises; else any slide. The lowest row first, then the shortest slide.
    // False when no group can move.
    struct Move {
        engine::Ref<VLBlockGroup> group;
        int shift = 0;
    };
    static bool TeachingMove(const std::vector<VLRow>& rows, Move& move);

    // The group the hand shows, if it found one.
    const Move& move() const { return move_; }

private:
    void PointAtMove(float phase);
    void PointAtWater(float phase);

    Move move_;
    float clock_ = 0;
};

}  // namespace Velloren
