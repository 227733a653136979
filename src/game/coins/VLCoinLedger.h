#pragma once

#include <vector>

#include "engine/Ref.h"
#include "engine/Service.h"

namespace Velloren {

class VLResource;

// Stores the coins that landed during a frame once, at the frame's end, rather than once a
// coin: a burst of hundreds lands within a few frames. Until then the counter's value and its
// pending pay stay stored as they were, together, so a kill in between loses nothing (the
// pending pay is credited at the next start).
class VLCoinLedger final : public engine::Service {
public:
    explicit VLCoinLedger(engine::World& world) : engine::Service(world) {}

    // The counter has landings to store by the end of this frame.
    void Owe(VLResource& counter);
    void OnLateFrame() override;

private:
    std::vector<engine::Ref<VLResource>> owed_;
};

}  // namespace Velloren
