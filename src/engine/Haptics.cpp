/*
 * Checks a pulse's kind through its name, so a kind missing from HapticKindName is logged and
 * neither recorded nor played.
 */
#include "engine/Haptics.h"

#include <string>

#include "engine/World.h"

namespace engine {

void Haptics::Pulse(HapticKind kind) {
    if (std::string_view(HapticKindName(kind)) == "unknown") {
        world().log().Error("haptic pulse refused: unknown kind " + std::to_string(static_cast<int>(kind)));
        return;
    }
    pulses_.Add(kind);
    if (backend_) backend_(kind);
}

}  // namespace engine
