/*
 * Links one slider to one stored setting. OnCreate copies the store to the slider and icon without
 * side effects; Set goes the other way, turning the slider's value into 0 or 1, applying and
 * storing it, then writing the result back to the slider and icon. Both need a setting that has a
 * store key and stop with a logged error without one.
 */
#include "game/shell/VLSwitchToggle.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/World.h"
#include "game/analytics/EventManager.h"
#include "game/hazard/VLWaterLevel.h"
#include "game/themes/VLThemeManager.h"

namespace Velloren {

namespace {

// The setting is printed as a number, so a value outside the enumeration can still be read in the
// log.
std::string Describe(const VLSwitchToggle& s) {
    return "switch " + s.gameObject().name() + ": setting " + std::to_string(static_cast<int>(s.setting));
}

}  // namespace

float VLSwitchToggle::StoredValue(const engine::Store& store, VLSettings::Setting setting) {
    return VLSettings::IsOn(store, setting) ? 1.0f : 0.0f;
}

void VLSwitchToggle::OnCreate() {
    slider = gameObject().GetComponent<engine::Slider>();
    const char* key = VLSettings::KeyFor(setting);
    if (!key) {
        log().Error(Describe(*this) + " is none of the settings; the switch shows nothing");
        return;
    }
    if (!slider) {
        log().Error(Describe(*this) + ": no value control on the switch's object");
        return;
    }
    // Shown, not changed: the player has flipped nothing yet.
    slider->SetValueWithoutNotify(StoredValue(store(), setting));
    ShowOnIcon(StoredValue(store(), setting) != 0);
}

void VLSwitchToggle::ShowOnIcon(bool on) {
    engine::Image* picture = icon.get();
    // The icon is optional, and one without a sprite has nothing to derive the other variant from.
    if (!picture || !picture->sprite) return;
    const engine::SpriteAsset& was = *picture->sprite;
    const int symbol = on ? -1 : 1;
    // A new sprite is made only when the symbol differs; name, shape and colour carry over from
    // the old one.
    if (was.symbol != symbol) picture->sprite = engine::MakeSprite(was.name, was.shape, was.color, symbol);
}

void VLSwitchToggle::Set(float newValue) {
    const char* key = VLSettings::KeyFor(setting);
    if (!key) {
        log().Error(Describe(*this) + " is none of the settings; nothing changed");
        return;
    }
    // Clamping lets NaN through, and converting it to int is undefined, so it has to stop here.
    if (std::isnan(newValue)) {
        log().Error(Describe(*this) + ": a value that is not a number changes nothing");
        return;
    }
    // One value decides the game, the store and the event alike: the switch's value within
    // 0..1, rounded with halves to the even neighbour (0.5 is off).
    const int on = static_cast<int>(std::nearbyint(std::clamp(newValue, 0.0f, 1.0f)));
    // May be null: the setting is then applied and stored all the same, just not reported.
    EventManager* events = EventManager::_instance.get();
    switch (setting) {
        case VLSettings::Setting::Vibrations:
            // The flag is changed along with the store because it is otherwise filled only in
            // VLSettings::OnCreate.
            VLSettings::VibrationsEnabled = on != 0;
            store().SetInt(key, on);
            if (events) on ? events->LogVibrationOnEvent() : events->LogVibrationOffEvent();
            break;
        case VLSettings::Setting::SoundFX:
            world().Get<engine::Audio>().SetMasterVolume(static_cast<float>(on));
            store().SetInt(key, on);
            if (events) on ? events->LogSoundOnEvent() : events->LogSoundOffEvent();
            break;
        default:
            // Read from the store where they apply (the text size is applied here and at the
            // start); no analytics event is defined for them.
            store().SetInt(key, on);
            if (setting == VLSettings::Setting::LargeText) VLSettings::ApplyTextSize(world(), on != 0);
            // Water and theme exist only in some scenes, perhaps; the stored value is written
            // either way.
            if (setting == VLSettings::Setting::ReducedMotion)
                if (VLWaterLevel* water = VLWaterLevel::Instance.get()) water->SetCalm(on != 0);
            if (setting == VLSettings::Setting::HighContrast)
                if (VLThemeManager* theme = VLThemeManager::Instance.get()) theme->SetHighContrast(on != 0);
            break;
    }
    // Set is bound to the value-changed notification, so a notifying write would call it again.
    // The write also snaps the slider: 0.7 becomes 1.
    if (slider) slider->SetValueWithoutNotify(static_cast<float>(on));
    ShowOnIcon(on != 0);
}

}  // namespace Velloren
