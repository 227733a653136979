#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Velloren {

// The water below the board: its surface (this object) climbs towards `waterLevel` and never
// sinks; the blocker follows the lowest populated row while the level is played.
class VLWaterLevel : public engine::Component {
public:
    static engine::Ref<VLWaterLevel> Instance;

    float riseSpeed = 0.2f;
    float waterLevel = 2;
    engine::Ref<engine::GameObject> waterBlocker;

    void OnCreate() override;
    void OnFrame() override;

    void ChangeWaterLevel(int changeValue);
    // Reduced motion: the water's surface drawn still ("water-calm") or in waves ("water").
    // Its look only; the level rises and falls as before.
    void SetCalm(bool calm);
    // The lowest populated row's height minus the surface's: positive while the water is
    // below it. 0 when no row is populated.
    float CheckDistanceToBlock() const;
    engine::Routine WaterHeightSetup();
    engine::Routine WaterBlocker();

private:
    // World y of the first group of the lowest populated row; false when none is populated.
    static bool LowestRowHeight(float& y);
};

}  // namespace Velloren
