#pragma once

#include "engine/HapticKind.h"

namespace engine {
class World;
}

namespace Velloren {

// Asks the haptics service for one pulse, only while vibrations are switched on.
class VLHaptics {
public:
    static void Request(engine::World& world, engine::HapticKind kind);
};

}  // namespace Velloren
