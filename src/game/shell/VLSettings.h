#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Velloren {

// Applies the stored sound and vibration settings when a game scene starts.
class VLSettings : public engine::Component {
public:
    enum class Setting : int { SoundFX = 0, Vibrations = 1 };

    static engine::Ref<VLSettings> Instance;
    // Whether haptic pulses may play; read by every pulse site. Kept across scene loads.
    static bool VibrationsEnabled;

    // The store key of a setting; nullptr for a value outside the enumeration.
    static const char* KeyFor(Setting setting);

    void OnCreate() override;
};

}  // namespace Velloren
