/*
 * Writes which tutorial overlays are visible and whether the tutorial runs; without a tutorial,
 * all of these are false.
 */
#include "app/snapshot/SnapshotWriters.h"
#include "engine/World.h"
#include "game/shell/OnBoardingManager.h"

namespace Velloren {

void WriteOnBoarding(SnapshotContext& /*context*/, nlohmann::ordered_json& s) {
    const OnBoardingManager* tutorial = OnBoardingManager::Instance.get();
    // An overlay counts as shown only if it exists and is active along with its parents.
    auto shown = [](const engine::Ref<engine::GameObject>& part) {
        return part && part->activeInHierarchy();
    };
    s["onboarding"] = {{"part1", tutorial && shown(tutorial->part1)},
                       {"part2", tutorial && shown(tutorial->part2)},
                       {"part4", tutorial && shown(tutorial->part4)},
                       {"running", tutorial && tutorial->running()}};
}

}  // namespace Velloren
