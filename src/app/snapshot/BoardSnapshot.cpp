/*
 * Writes the play state of the board into the snapshot: clock and scene, level and move flags,
 * selection, key focus, and each group row by row. The level manager, controller and grid may each
 * be absent, as in a scene without a board; their fields are then still written, as null, false or
 * an empty array, so a reader can count on the keys.
 */
#include "app/snapshot/SnapshotWriters.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/board/VLGameController.h"
#include "game/board/VLGrid.h"
#include "game/board/VLKeyPlay.h"
#include "game/flow/VLLevelManager.h"
#include "game/pieces/VLBlockGroup.h"

namespace Velloren {

namespace {

using nlohmann::ordered_json;

ordered_json GroupJson(const VLBlockGroup& g) {
    engine::Vec3 p = g.gameObject().localPosition();
    ordered_json j{{"x", p.x},
                   {"y", p.y},
                   {"row", g.rowIndex},
                   {"width", static_cast<int>(g.blocks.size())},
                   {"color", g.colorIndex},
                   {"moving", g.isMoving},
                   {"marked", g.markedForRemove}};
    // Merges the editor's fields into this object, after the ones above, instead of nesting them.
    j.update(EditorGroupFields(g));
    return j;
}

}  // namespace

void WriteBoard(SnapshotContext& context, ordered_json& s) {
    engine::World& world = context.world;
    s["t"] = world.time().time;
    s["frame"] = world.time().frameCount;
    s["scene"] = world.activeSceneName();
    VLLevelManager* level = VLLevelManager::Instance.get();
    VLGameController* controller = VLGameController::Instance.get();
    // Both branches are wrapped in ordered_json because a conditional needs one common type; level
    // 0 thus stays distinct from null.
    s["level"] = level ? ordered_json(level->level) : ordered_json(nullptr);
    s["levelIndex"] = level ? ordered_json(level->levelIndex) : ordered_json(nullptr);
    s["running"] = level && level->isGameRunning;
    s["won"] = controller && controller->gameIsWon;
    s["resolving"] = controller && controller->finishingAMove;
    s["performedAMove"] = controller && controller->performedAMove;
    s["selected"] = controller && controller->_selectedBlockGroup
                        ? GroupJson(*controller->_selectedBlockGroup)
                        : ordered_json(nullptr);
    const VLKeyPlay* keys = world.FindComponent<VLKeyPlay>();
    const VLBlockGroup* focus = keys ? keys->focus().get() : nullptr;
    // A control with the key focus has the keys over the board's own focus.
    const engine::UI* ui = world.Find<engine::UI>();
    const engine::GameObject* control = ui ? ui->keyFocus() : nullptr;
    // One of three shapes: the control's name, else the focused group's row and column, else null.
    s["focus"] = control ? ordered_json{{"control", control->name()}}
                 : focus ? ordered_json{{"row", focus->rowIndex}, {"x", VLKeyPlay::ColumnOf(*focus)}}
                         : ordered_json(nullptr);
    s["grabbed"] = keys && keys->grabbed();
    ordered_json rows = ordered_json::array();
    if (VLGrid* grid = VLGrid::Instance.get())
        for (auto& row : grid->rows) {
            ordered_json r = ordered_json::array();
            // Empty slots are skipped, so a place in this array is not a column; use the group's
            // `x`. A row without groups still gives an empty array, which keeps the row positions
            // right.
            for (auto& g : row.blockGroups)
                if (g) r.push_back(GroupJson(*g));
            rows.push_back(std::move(r));
        }
    s["rows"] = std::move(rows);
}

}  // namespace Velloren
