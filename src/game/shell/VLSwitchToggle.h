#pragma once

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Slider.h"
#include "engine/Store.h"
#include "game/shell/VLSettings.h"

namespace Velloren {

// A settings switch: shows its stored setting and, flipped, applies, stores and reports it.
class VLSwitchToggle : public engine::Component {
public:
    VLSettings::Setting setting = VLSettings::Setting::SoundFX;
    engine::Ref<engine::Slider> slider;
    // The setting's picture beside the switch, if any: its plain variant while the setting is
    // on, its crossed-out variant (symbol 1) while it is off.
    engine::Ref<engine::Image> icon;

    // What a switch for `setting` shows for the stored value: 1 for any non-zero, else 0.
    static float StoredValue(const engine::Store& store, VLSettings::Setting setting);

    void OnCreate() override;
    // Bound in the scene to the switch's value-changed notification.
    void Set(float newValue);

private:
    void ShowOnIcon(bool on);
};

}  // namespace Velloren
