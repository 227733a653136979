#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Component.h"

namespace engine {

// An interface event for the scene to bind: runs its listeners, in order, on the first frame
// its object is active after having been inactive (or on its first frame at all), so a
// screen that something else shows can start what goes with it.
class ShownEvents final : public Component {
public:
    std::vector<std::function<void()>> onShown;

    void OnFrame() override;

private:
    int64_t lastFrame_ = -2;
};

}  // namespace engine
