/*
 * Slides and lifts a run of blocks across the board in one-cell steps. The move methods record a
 * start and a target, and the per-frame step carries the object between them and clears `isMoving`
 * on arrival. Sideways moves are refused while that flag is set, so one slide ends before the next
 * begins. Physics probes from the blocks decide whether a neighbouring cell is free. The caller
 * asks `CanMoveUp` before a rise, as the rise itself checks nothing.
 */
#include "game/pieces/VLBlockGroup.h"

#include <cmath>

#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "game/audio/VLAudioManager.h"
#include "game/audio/VLHaptics.h"
#include "game/pieces/VLBlock.h"
#include "rules/BoardRules.h"

namespace Velloren {

namespace {

// Probes start just outside their own block (half-width 0.5) and end just past the centre of
// the neighbouring cell.
constexpr float kProbeStart = 0.505f;
constexpr float kProbeLength = 0.5f;

}  // namespace

void VLBlockGroup::Setup() {
    initPos = gameObject().localPosition();
    // With the target equal to the current position, the first frame finds no distance to cover
    // and the group stays put.
    targetPos = initPos;
    if (blockOutline) blockOutline->SetEnabled(false);
    thisAnimator = engine::Ref<engine::Animator>(gameObject().GetComponent<engine::Animator>());
}

void VLBlockGroup::Deselect() {
    if (blockOutline) blockOutline->SetEnabled(false);
}

int VLBlockGroup::EmptyGroups(const std::vector<engine::Ref<VLBlockGroup>>& groups) {
    int n = 0;
    for (auto& g : groups)
        if (!g) ++n;
    return n;
}

void VLBlockGroup::PlayState(const char* state) {
    if (thisAnimator) thisAnimator->Play(state);
}

// The slide step. A group placed by other means than its slides (as on a board laid out by
// hand) has this component disabled.
void VLBlockGroup::OnFrame() {
    engine::GameObject& self = gameObject();
    // The elapsed share of `duration` serves directly as a distance from `initPos`, which works
    // because each step is one unit long: at half the duration the group stands 0.5 along.
    float d = engine::Vec3::Distance(targetPos, self.localPosition());
    if (d > BoardRules::kArrivedDistance) {
        // The position comes before this frame's time is added: a slide's first frame stays put.
        self.SetLocalPosition(engine::Vec3::MoveTowards(initPos, targetPos, timeElapsed / duration));
        timeElapsed += time().deltaTime;
    } else {
        timeElapsed = 0;
        isMoving = false;
        self.SetLocalPosition(targetPos);
    }
}

engine::GameObject* VLBlockGroup::Probe(const VLBlock& block, engine::Vec2 localDir) const {
    engine::GameObject& b = block.gameObject();
    // The direction is given in board terms and turned with the group's transform, then normalised
    // so that scaling does not stretch the probe.
    engine::Vec3 worldDir = gameObject().localToWorld().ApplyLinear({localDir.x, localDir.y, 0});
    engine::Vec2 dir{worldDir.x, worldDir.y};
    float len = dir.Length();
    if (len <= 0) return nullptr;
    dir = dir * (1.0f / len);
    engine::Vec3 centre = b.position();
    engine::Vec2 origin = engine::Vec2{centre.x, centre.y} + dir * kProbeStart;
    engine::RaycastHit hit = world().Get<engine::Physics2D>().Raycast(origin, dir, kProbeLength);
    if (!hit) return nullptr;
    return &hit.collider->gameObject();
}

void VLBlockGroup::StartSlide(float dx) {
    isMoving = true;
    initPos = gameObject().localPosition();
    targetPos = initPos + engine::Vec3{dx, 0, 0};
    PlayState("BlockMove");
    if (VLAudioManager* audio = VLAudioManager::Instance.get()) audio->PlayMoveSound();
    VLHaptics::Request(world(), engine::HapticKind::Selection);
}

bool VLBlockGroup::MoveRight() {
    if (isMoving) return false;
    const auto& children = gameObject().children();
    // The last child marks the right end: a group at x 3 whose last child sits at 2 reaches column
    // 5.
    float rightOffset = children.empty() ? 0.0f : children.back()->localPosition().x;
    if (gameObject().localPosition().x + rightOffset >= BoardRules::kLastColumn) return false;
    if (blocks.empty() || !blocks.back()) return false;
    if (Probe(*blocks.back(), {1, 0})) {
        log().Info("Blocked");
        log().Info("Blocked");
        return false;
    }
    StartSlide(1);
    return true;
}

bool VLBlockGroup::MoveLeft() {
    if (isMoving) return false;
    if (gameObject().localPosition().x <= 0) return false;
    if (blocks.empty() || !blocks.front()) return false;
    if (Probe(*blocks.front(), {-1, 0})) {
        log().Info("Blocked");
        return false;
    }
    StartSlide(-1);
    return true;
}

bool VLBlockGroup::CanMoveUp() {
    if (gameObject().localPosition().y <= 0) return false;
    for (auto& block : blocks) {
        if (!block) continue;
        // Up is towards row 0: board-local -y.
        engine::GameObject* hit = Probe(*block, {0, -1});
        if (!hit) continue;
        VLBlock* other = hit->GetComponent<VLBlock>();
        // A neighbour already moving does not obstruct, so stacked groups can rise together if the
        // upper one starts first. Hits without a block or group are ignored too.
        if (other && other->blockGroup && !other->blockGroup->isMoving) return false;
    }
    return true;
}

void VLBlockGroup::Rise() {
    isMoving = true;
    // Starts from the old target, not the current position, so the group stays on whole rows.
    // `rowIndex` changes at once, before the object arrives: from row 3 it reads 2 immediately.
    initPos = targetPos;
    rowIndex -= 1;
    targetPos = targetPos + engine::Vec3{0, -1, 0};
}

void VLBlockGroup::MoveUp() {
    Rise();
    if (VLAudioManager* audio = VLAudioManager::Instance.get()) audio->PlayMoveSound();
}

void VLBlockGroup::ShiftUp() { Rise(); }

}  // namespace Velloren
