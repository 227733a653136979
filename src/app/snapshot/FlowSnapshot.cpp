/*
 * Writes the streak, the progress bar and the end screens from the level manager. Without one, the
 * numbers are null and the screens false.
 */
#include "app/snapshot/SnapshotWriters.h"
#include "engine/GameObject.h"
#include "game/flow/VLLevelManager.h"

namespace Velloren {

using nlohmann::ordered_json;

void WriteFlow(SnapshotContext&, ordered_json& s) {
    VLLevelManager* level = VLLevelManager::Instance.get();
    s["streak"] = level ? ordered_json(level->streak) : ordered_json(nullptr);
    s["progress"] = level ? ordered_json{{"value", level->progressValue},
                                         {"target", level->progressTargetValue},
                                         {"max", level->progressValueMax}}
                          : ordered_json(nullptr);
    auto shown = [](const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); };
    // Assigns `screens` whole, so it must run before WriteShell, which adds its own keys to the
    // same object.
    s["screens"] = {{"win", level && shown(level->winCanvas)}, {"lose", level && shown(level->loseCanvas)}};
}

}  // namespace Velloren
