/*
 * Checks the setting before fetching the haptics service, so callers need not test it themselves.
 */
#include "game/audio/VLHaptics.h"

#include "engine/Haptics.h"
#include "engine/World.h"
#include "game/shell/VLSettings.h"

namespace Velloren {

void VLHaptics::Request(engine::World& world, engine::HapticKind kind) {
    if (VLSettings::VibrationsEnabled) world.Get<engine::Haptics>().Pulse(kind);
}

}  // namespace Velloren
