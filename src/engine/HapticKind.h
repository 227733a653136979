#pragma once

namespace engine {

// The short pulses a phone's haptics engine plays.
enum class HapticKind { Selection, Success, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact };

// "selection", "success", ..., "rigid_impact"; "unknown" for a value outside the list.
inline const char* HapticKindName(HapticKind kind) {
    switch (kind) {
        case HapticKind::Selection:
            return "selection";
        case HapticKind::Success:
            return "success";
        case HapticKind::Failure:
            return "failure";
        case HapticKind::LightImpact:
            return "light_impact";
        case HapticKind::MediumImpact:
            return "medium_impact";
        case HapticKind::HeavyImpact:
            return "heavy_impact";
        case HapticKind::RigidImpact:
            return "rigid_impact";
    }
    return "unknown";
}

}  // namespace engine
