#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Slider.h"
#include "shell/VLSettings.h"

namespace Velloren {

// A settings switch: shows its stored setting and, flipped, applies, stores and reports it.
class VLSwitchToggle : public engine::Component {
public:
    VLSettings::Setting setting = VLSettings::Setting::SoundFX;
    engine::Ref<engine::Slider> slider;

    void OnCreate() override;
    // Bound in the scene to the switch's value-changed notification.
    void Set(float newValue);
};

}  // namespace Velloren
