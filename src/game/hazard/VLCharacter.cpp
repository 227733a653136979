/*
 * Walks a character in random directions and, once it is submerged, turns the water's distance to
 * the lowest row into breath, a face and finally a drowning. The frame step picks the direction
 * and reads the distance; the fixed step moves the body. Breath readings go through SetHealth,
 * which caps them, picks the face and starts the level's loss when breath runs too low.
 */
#include "game/hazard/VLCharacter.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "game/audio/VLHaptics.h"
#include "game/board/VLGameController.h"
#include "game/board/VLGrid.h"
#include "game/flow/VLLevelManager.h"
#include "game/hazard/VLWaterLevel.h"
#include "rules/HazardLayout.h"

namespace Velloren {

void VLCharacter::Setup() {
    thisTransform = gameObject();
    healthMax = health;
    thisRigidbody2D = gameObject().GetComponent<engine::Rigidbody2D>();
    thisAnimator = gameObject().GetComponentInChildren<engine::Animator>();
    ShowFace(faceFall);
}

void VLCharacter::ShowFace(const engine::Sprite& sprite) {
    if (faceObject) faceObject->sprite = sprite;
}

// The -1 also covers a missing face object, an empty sprite and a sprite that is not in
// faceBreath.
int VLCharacter::FaceIndex() const {
    if (!faceObject || !faceObject->sprite) return -1;
    if (faceObject->sprite == faceDead) return -2;
    for (size_t i = 0; i < faceBreath.size(); ++i)
        if (faceBreath[i] == faceObject->sprite) return static_cast<int>(i);
    return -1;
}

void VLCharacter::OnFrame() {
    if (decisionTime > 0) {
        decisionTime -= time().deltaTime;
    } else {
        decisionTime = static_cast<float>(random().Range(1, 3));
        ChooseDirection();
    }
    if (thisAnimator) thisAnimator->SetFloat("MoveSpeed", std::abs(moveDirection));
    if (isUnderwater) {
        VLGameController* controller = VLGameController::Instance.get();
        VLLevelManager* level = VLLevelManager::Instance.get();
        bool won = controller && controller->CheckWin();
        if (won || !level || !level->isGameRunning) {
            // Once the board is won or play has stopped, breath goes back to full, so water still
            // standing high cannot drown the character.
            SetHealth(healthMax);
        } else if (VLWaterLevel* water = VLWaterLevel::Instance.get()) {
            SetHealth(water->CheckDistanceToBlock());
        }
    }
}

void VLCharacter::ChooseDirection() {
    moveDirection = random().Range(-1.0f, 1.0f);
    engine::Vec3 s = gameObject().localScale();
    gameObject().SetLocalScale({moveDirection < 0 ? -1.0f : 1.0f, s.y, s.z});
}

void VLCharacter::OnFixedStep() {
    if (!thisRigidbody2D) return;
    engine::Vec2 p = thisRigidbody2D->position();
    // The y just read is passed back, so walking changes x alone.
    thisRigidbody2D->SetPosition({p.x + moveDirection * moveSpeed * time().fixedDeltaTime, p.y});
}

void VLCharacter::SetHealth(float setValue) {
    VLGrid* grid = VLGrid::Instance.get();
    if (grid && !grid->played) return;
    // Not std::clamp: the upper bound can fall below the lower one when the water already
    // stood above the row at submersion.
    health = std::max(HazardLayout::kHealthFloor, std::min(setValue, healthMax));
    int n = static_cast<int>(faceBreath.size());
    if (n > 0) {
        int index = 0;
        // Rounded up, so with two or more faces the emptiest shows only at zero or below. With
        // five faces, a maximum of 8 and a health of 3, 3 / 8 * 4 = 1.5 gives face 2. A maximum of
        // zero or less skips the division and shows face 0.
        if (healthMax > 0)
            index = static_cast<int>(std::ceil(health / healthMax * static_cast<float>(n - 1)));
        ShowFace(faceBreath[std::clamp(index, 0, n - 1)]);
    }
    if (health < HazardLayout::kDrownBelowHealth) Die();
}

void VLCharacter::Die() {
    SetEnabled(false);
    if (thisAnimator) thisAnimator->SetBool("IsDead", true);
    ShowFace(faceDead);
    if (VLLevelManager* level = VLLevelManager::Instance.get()) StartRoutine(level->Lose());
}

void VLCharacter::Underwater() {
    isUnderwater = true;
    VLWaterLevel* water = VLWaterLevel::Instance.get();
    float d = water ? water->CheckDistanceToBlock() : 0;
    health = d;
    // The distance at submersion becomes full breath. It must be set before SetHealth, which caps
    // and divides by it: a distance of 6 gives 6 / 6, the last face.
    healthMax = d;
    SetHealth(d);
    if (water) StartRoutine(water->WaterBlocker());
    VLHaptics::Request(world(), engine::HapticKind::RigidImpact);
}

}  // namespace Velloren
