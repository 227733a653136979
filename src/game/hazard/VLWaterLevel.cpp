#include "game/hazard/VLWaterLevel.h"

#include "engine/SingletonSlot.h"
#include "engine/Time.h"
#include "engine/Waits.h"
#include "engine/World.h"
#include "game/audio/VLAudioManager.h"
#include "game/board/VLGameController.h"
#include "game/board/VLGrid.h"
#include "game/pieces/VLBlockGroup.h"
#include "rules/HazardLayout.h"

namespace Velloren {

engine::Ref<VLWaterLevel> VLWaterLevel::Instance;

void VLWaterLevel::OnCreate() {
    if (!engine::SingletonSlot::Claim(Instance, *this)) return;
    if (waterBlocker) waterBlocker->SetActive(false);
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
    waterLevel += static_cast<float>(changeValue);
    if (VLAudioManager* audio = VLAudioManager::Instance.get()) audio->PlayWaterFillSound();
}

float VLWaterLevel::CheckDistanceToBlock() const {
    float rowY;
    if (!LowestRowHeight(rowY)) return 0;
    return rowY - gameObject().position().y;
}

engine::Routine VLWaterLevel::WaterHeightSetup() {
    co_await engine::WaitSeconds{HazardLayout::kSetupDelay};
    float rowY;
    if (LowestRowHeight(rowY)) waterLevel = rowY - HazardLayout::kTargetBelowLowestRow;
}

engine::Routine VLWaterLevel::WaterBlocker() {
    co_await engine::WaitSeconds{1.0};
    if (waterBlocker) waterBlocker->SetActive(true);
}

}  // namespace Velloren
