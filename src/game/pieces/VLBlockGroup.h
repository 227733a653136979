#pragma once

#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"
#include "rules/BoardRules.h"

namespace Velloren {

class VLBlock;

// The playing piece: a run of blocks of one colour in one row that moves as a whole, one
// timed slide at a time.
class VLBlockGroup : public engine::Component {
public:
    std::vector<engine::Ref<VLBlock>> blocks;
    engine::Vec3 initPos;
    engine::Vec3 targetPos;
    float timeElapsed = 0;
    float duration = BoardRules::kSlideSeconds;
    bool isMoving = false;
    bool markedForRemove = false;
    engine::Ref<engine::SpriteRenderer> blockSkin;
    engine::Ref<engine::SpriteRenderer> blockOutline;
    engine::Ref<engine::SpriteRenderer> blockFlash;
    engine::Ref<engine::GameObject> explodeEffect;
    engine::Ref<engine::Animator> thisAnimator;
    int rowIndex = 0;
    int colIndex = 0;
    // The colour index the group was made with; its blocks carry it in their names too.
    int colorIndex = 0;

    // Makes a new group ready before it is shown: resting where it stands, outline hidden.
    void Setup();
    void Deselect();
    // How many entries are empty or refer to destroyed groups.
    static int EmptyGroups(const std::vector<engine::Ref<VLBlockGroup>>& groups);

    void OnFrame() override;

    // Starts a one-column slide; false when moving already, at the edge or blocked.
    bool MoveRight();
    bool MoveLeft();
    // Whether the group may rise one row now.
    bool CanMoveUp();
    // Starts a one-row rise (with the move sound; ShiftUp without).
    void MoveUp();
    void ShiftUp();

    // Plays a state on the group's animation controller, when it has one.
    void PlayState(const char* state);

private:
    void StartSlide(float dx);
    void Rise();
    // The probe from a block's centre + 0.505 along `dir`, 0.5 long; what it hits, if anything.
    engine::GameObject* Probe(const VLBlock& block, engine::Vec2 dir) const;
};

}  // namespace Velloren
