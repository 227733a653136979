/*
 * Writes the shell's screens and the settings. The screen flags join the `screens` object that
 * WriteFlow has begun, and a missing manager makes its flags false. Switch values come from the
 * live sliders where there are any, otherwise from the store.
 */
#include "app/snapshot/SnapshotWriters.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/shell/RateGame.h"
#include "game/shell/UIManager.h"
#include "game/shell/VLSettings.h"
#include "game/shell/VLSwitchToggle.h"

namespace Velloren {

namespace {

using nlohmann::ordered_json;

bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }

// The switch's value. A switch reads the store when its screen first shows; until then it is
// the value it will show.
float SwitchValue(engine::World& world, VLSettings::Setting setting) {
    // The first switch for this setting that has a slider decides; one without a slider is passed
    // over, and if none is left the stored value is used.
    for (VLSwitchToggle* s : world.FindComponents<VLSwitchToggle>(true))
        if (s->setting == setting && s->slider) return s->slider->value();
    return VLSwitchToggle::StoredValue(world.store(), setting);
}

}  // namespace

void WriteShell(SnapshotContext& context, ordered_json& s) {
    UIManager* ui = UIManager::Instance.get();
    RateGame* rate = RateGame::Instance.get();
    // Good only until the next new key in `s`: ordered_json keeps its members in a vector, and
    // adding one may move them. Finish with `screens` before writing other fields.
    ordered_json& screens = s["screens"];
    screens["settings"] = ui && Shown(ui->settingsScreen);
    screens["levelSelector"] = ui && Shown(ui->levelSelector);
    screens["rateUs"] = ui && Shown(ui->rateUsScreen);
    screens["rateApp"] = rate && Shown(rate->rateAppCanvas);
    screens["hintTick"] = ui && Shown(ui->hintTick);
    screens["screenIsOpen"] = ui && ui->screenIsOpen;
    // The same value as in `screens`, repeated at the top level.
    s["screenIsOpen"] = ui && ui->screenIsOpen;
    s["settings"] = {{"sound", SwitchValue(context.world, VLSettings::Setting::SoundFX)},
                     {"vibrations", SwitchValue(context.world, VLSettings::Setting::Vibrations)},
                     {"vibrationsEnabled", VLSettings::VibrationsEnabled},
                     {"masterVolume", context.world.Get<engine::Audio>().masterVolume()},
                     {"reducedMotion", SwitchValue(context.world, VLSettings::Setting::ReducedMotion)},
                     {"highContrast", SwitchValue(context.world, VLSettings::Setting::HighContrast)},
                     {"largeText", SwitchValue(context.world, VLSettings::Setting::LargeText)}};
}

}  // namespace Velloren
