#pragma once

#include <string>

#include "engine/Component.h"

namespace Velloren {

// Starts the install-attribution client with the game's app token on its first frame.
class AttributionManager : public engine::Component {
public:
    void OnFirstFrame() override;

    // Configures and starts the client with `appToken`. The client starts once per program
    // run: a later load of the scene finds it started and leaves it be.
    void InitAttribution(const std::string& appToken);
};

}  // namespace Velloren
