/*
 * Raises the water surface towards a target height and keeps a blocker object level with the
 * lowest populated row. WaterHeightSetup sets the target from that row after a delay,
 * ChangeWaterLevel shifts it, and the frame step moves the surface up to it. Characters read the
 * gap between row and surface as their breath and start the routine that shows the blocker.
 */
#include "game/hazard/VLWaterLevel.h"

#include <string>

#include "engine/SingletonSlot.h"
#include "engine/SpriteRenderer.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "engine/Waits.h"
#include "engine/World.h"
#include "game/audio/VLAudioManager.h"
#include "game/board/VLGameController.h"
#include "game/board/VLGrid.h"
#include "game/pieces/VLBlockGroup.h"
#include "game/shell/VLSettings.h"
#include "rules/HazardLayout.h"

namespace Velloren {

engine::Ref<VLWaterLevel> VLWaterLevel::Instance;

void VLWaterLevel::OnCreate() {
    if (!engine::SingletonSlot::Claim(Instance, *this)) return;
    if (waterBlocker) waterBlocker->SetActive(false);
    SetCalm(VLSettings::IsOn(store(), VLSettings::Setting::ReducedMotion));
}

void VLWaterLevel::SetCalm(bool calm) {
    engine::SpriteRenderer* body = gameObject().GetComponent<engine::SpriteRenderer>();
    if (!body || !body->sprite) return;
    const std::string shape = calm ? "water-calm" : "water";
    const engine::SpriteAsset& now = *body->sprite;
    // Only the two water shapes are swapped for each other; a body with another shape, or already
    // in the wanted one, keeps its sprite.
    if (now.shape == shape || (now.shape != "water" && now.shape != "water-calm")) return;
    body->sprite = engine::MakeSprite(now.name, shape, now.color, now.symbol);
}

bool VLWaterLevel::LowestRowHeight(float& y) {
    VLGrid* grid = VLGrid::Instance.get();
    if (!grid) return false;
    VLRow* row = grid->GetLastPopulatedRow();
    if (!row) return false;
    y = row->FirstGroup()->gameObject().position().y;
    return true;
}

void VLWaterLevel::OnFrame() {
    VLGrid* grid = VLGrid::Instance.get();
    if (grid && !grid->played) return;
    engine::GameObject& surface = gameObject();
    engine::Vec3 p = surface.position();
    // The surface only ever rises: a target lowered beneath it just stops it, and the last step
    // may pass the target by part of a frame's rise.
    if (p.y < waterLevel) surface.SetPosition({p.x, p.y + riseSpeed * time().deltaTime, p.z});
    VLGameController* controller = VLGameController::Instance.get();
    if (controller && controller->CheckWin()) return;
    float rowY;
    if (waterBlocker && LowestRowHeight(rowY)) {
        engine::Vec3 b = waterBlocker->position();
        waterBlocker->SetPosition({b.x, rowY, b.z});
    }
}

void VLWaterLevel::ChangeWaterLevel(int changeValue) {
    // Only the target moves here; the surface follows over the next frames.
    waterLevel += static_cast<float>(changeValue);
    if (VLAudioManager* audio = VLAudioManager::Instance.get()) audio->PlayWaterFillSound();
}

float VLWaterLevel::CheckDistanceToBlock() const {
    float rowY;
    if (!LowestRowHeight(rowY)) return 0;
    // Positive while the surface is below the row: a row at -2 and a surface at -5 give 3, a
    // surface at -1 gives -1.
    return rowY - gameObject().position().y;
}

engine::Routine VLWaterLevel::WaterHeightSetup() {
    co_await engine::WaitSeconds{HazardLayout::kSetupDelay};
    float rowY;
    // Replaces the target outright, including changes made during the delay; with no populated row
    // the target stays as it was.
    if (LowestRowHeight(rowY)) waterLevel = rowY - HazardLayout::kTargetBelowLowestRow;
}

engine::Routine VLWaterLevel::WaterBlocker() {
    co_await engine::WaitSeconds{1.0};
    if (waterBlocker) waterBlocker->SetActive(true);
}

}  // namespace Velloren
