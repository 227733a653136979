#pragma once

#include <string>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Store.h"

namespace Velloren {

// Applies the stored sound and vibration settings when a game scene starts, and tells the
// stored settings to the places they apply.
class VLSettings : public engine::Component {
public:
    enum class Setting : int {
        SoundFX = 0,
        Vibrations = 1,
        ReducedMotion = 2,
        HighContrast = 3,
        LargeText = 4
    };

    static engine::Ref<VLSettings> Instance;
    // Whether haptic pulses may play; read by every pulse site. Kept across scene loads.
    static bool VibrationsEnabled;

    // The store key of a setting; nullptr for a value outside the enumeration.
    static const char* KeyFor(Setting setting);
    // What a setting is before the player first sets it: sound and vibrations on, the
    // accessibility settings off.
    static int DefaultFor(Setting setting);
    // Whether a setting is on as stored (any non-zero value); read where it applies, so a
    // change applies at once and a restart keeps it.
    static bool IsOn(const engine::Store& store, Setting setting);

    // How much larger every label is drawn with the larger-text setting on.
    static constexpr float kLargeTextScale = 1.25f;
    // Draws the labels at the size the larger-text setting asks for.
    static void ApplyTextSize(engine::World& world, bool large);

    // Plays `state` on the animator, or its "...Calm" form where the animator has one and
    // reduced motion is on: a fade or a change where it stands in place of a pop or a bounce.
    static void PlayState(engine::Animator& animator, const std::string& state, const engine::Store& store);
    void OnCreate() override;
};

}  // namespace Velloren
