#pragma once

#include "engine/Component.h"

namespace engine {

// Marks the scene object that hosts the install-attribution client.
class AttributionHost final : public Component {};

}  // namespace engine
