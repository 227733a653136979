/*
 * Ties each setting to a store key and a default, and carries stored values to the systems they
 * govern. IsOn reads the store on each call, while vibration is also mirrored in a static flag,
 * which OnCreate fills along with the master volume and the text scale.
 */
#include "game/shell/VLSettings.h"

#include "engine/Audio.h"
#include "engine/SingletonSlot.h"
#include "engine/Store.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace Velloren {

engine::Ref<VLSettings> VLSettings::Instance;
bool VLSettings::VibrationsEnabled = false;

const char* VLSettings::KeyFor(Setting setting) {
    switch (setting) {
        case Setting::SoundFX:
            return "SettingsSoundFx";
        case Setting::Vibrations:
            return "SettingsVibrations";
        case Setting::ReducedMotion:
            return "SettingsReducedMotion";
        case Setting::HighContrast:
            return "SettingsHighContrast";
        case Setting::LargeText:
            return "SettingsLargeText";
    }
    return nullptr;
}

int VLSettings::DefaultFor(Setting setting) {
    return setting == Setting::SoundFX || setting == Setting::Vibrations ? 1 : 0;
}

bool VLSettings::IsOn(const engine::Store& store, Setting setting) {
    const char* key = KeyFor(setting);
    // A null key ends the test early, so an unknown setting reads as off and the store isn't
    // asked.
    return key && store.GetInt(key, DefaultFor(setting)) != 0;
}

void VLSettings::ApplyTextSize(engine::World& world, bool large) {
    world.Get<engine::UI>().SetTextScale(large ? kLargeTextScale : 1.0f);
}

void VLSettings::PlayState(engine::Animator& animator, const std::string& state, const engine::Store& store) {
    const std::string calm = state + "Calm";
    bool hasCalm = false;
    // The clips are searched by name first, so "Outro" becomes "OutroCalm" only on an animator
    // that has such a clip.
    for (size_t i = 0; i < animator.clips.size(); ++i) hasCalm = hasCalm || animator.clips[i].name == calm;
    animator.Play(hasCalm && IsOn(store, Setting::ReducedMotion) ? calm : state);
}

void VLSettings::OnCreate() {
    // An instance that fails the claim leaves before it touches the volume, the flag or the text
    // scale.
    if (!engine::SingletonSlot::Claim(Instance, *this)) return;
    VibrationsEnabled = store().GetInt(KeyFor(Setting::Vibrations), 1) != 0;
    // Full volume whenever the store says on, so a stored "on" never starts the game silent.
    const bool sound = store().GetInt(KeyFor(Setting::SoundFX), 1) != 0;
    world().Get<engine::Audio>().SetMasterVolume(sound ? 1.0f : 0.0f);
    ApplyTextSize(world(), IsOn(store(), Setting::LargeText));
}

}  // namespace Velloren
