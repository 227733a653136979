#include "game/hazard/VLWaterSensor.h"

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "game/board/VLGrid.h"
#include "game/hazard/VLCharacter.h"
#include "game/hazard/VLWaterLevel.h"

namespace Velloren {

void VLWaterSensor::OnTriggerEntered(engine::Collider& other) {
    if (sent_ || !other.gameObject().GetComponent<VLWaterLevel>()) return;
    // Breath is measured against the lowest populated row; without one there is nothing to
    // measure (the board is won or not built yet).
    VLGrid* grid = VLGrid::Instance.get();
    if (!grid || !grid->GetLastPopulatedRow()) return;
    VLCharacter* character = gameObject().GetComponent<VLCharacter>();
    if (!character || !character->isActiveAndEnabled()) return;
    sent_ = true;
    character->Underwater();
}

}  // namespace Velloren
