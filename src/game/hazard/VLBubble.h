#pragma once

#include "engine/Component.h"

namespace Velloren {

// Marks a bubble object of the water's decoration; it has no behaviour of its own.
class VLBubble : public engine::Component {};

}  // namespace Velloren
