#pragma once

#include <functional>
#include <vector>

#include "engine/HapticKind.h"
#include "engine/RecentRecords.h"
#include "engine/Service.h"

namespace engine {

// Haptic pulses. Every pulse is recorded; a device backend, when set, plays it too.
class Haptics final : public Service {
public:
    using Backend = std::function<void(HapticKind)>;

    explicit Haptics(World& world) : Service(world) {}

    // One pulse of exactly this kind: a device without haptics gets nothing, never a plain
    // vibration instead, and no game controller rumbles. A value outside the kinds is refused
    // with an error line.
    void Pulse(HapticKind kind);

    const std::vector<HapticKind>& pulses() const { return pulses_.items(); }
    const RecentRecords<HapticKind>& pulsesRecords() const { return pulses_; }
    void ClearPulses() { pulses_.Clear(); }
    void SetBackend(Backend backend) { backend_ = std::move(backend); }

private:
    RecentRecords<HapticKind> pulses_;
    Backend backend_;
};

}  // namespace engine
