/*
 * Loads the stored settings when the component is created; a key never stored counts as 1, meaning
 * on.
 */
#include "shell/VLSettings.h"

#include "engine/Audio.h"
#include "engine/SingletonSlot.h"
#include "engine/Store.h"
#include "engine/World.h"

namespace Velloren {

engine::Ref<VLSettings> VLSettings::Instance;
bool VLSettings::VibrationsEnabled = false;

const char* VLSettings::KeyFor(Setting setting) {
    return setting == Setting::SoundFX ? "SettingsSoundFx" : "SettingsVibrations";
}

void VLSettings::OnCreate() {
    // An instance that fails to claim the slot stops here, leaving vibrations and volume
    // untouched.
    if (!engine::SingletonSlot::Claim(Instance, *this)) return;
    VibrationsEnabled = store().GetInt(KeyFor(Setting::Vibrations), 1) != 0;
    if (store().GetInt(KeyFor(Setting::SoundFX), 1) == 0) world().Get<engine::Audio>().SetMasterVolume(0);
}

}  // namespace Velloren
