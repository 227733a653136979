#include "scenes/LevelFraming.h"

#include <algorithm>

#include "engine/World.h"
#include "game/board/VLGrid.h"
#include "game/hazard/VLWaterLevel.h"
#include "rules/HazardLayout.h"
#include "scenes/GameLayout.h"

namespace Velloren {

namespace {

void SetY(engine::GameObject* o, float y) {
    if (!o) return;
    engine::Vec3 p = o->position();
    o->SetPosition({p.x, y, p.z});
}

}  // namespace

void LevelFraming::OnFirstFrame() {
    VLGrid* grid = VLGrid::Instance.get();
    Frame(grid ? (grid->boardBuilt() ? grid->framedRows() : static_cast<int>(grid->rows.size())) : 0);
}

void LevelFraming::Frame(int rows) {
    if (!board) return;
    rows = std::clamp(rows, 1, GameLayout::kMaxRows);
    // Board rows to world heights.
    auto worldY = [&](float rowsDown) { return board->TransformPoint({0, rowsDown, 0}).y; };
    float floorTop = worldY(HazardLayout::FloorTop(rows));
    float waterStart = worldY(HazardLayout::WaterStart(rows));
    GameLayout::View view = GameLayout::ViewFor(waterStart);

    SetY(floor.get(), floorTop - 0.5f);
    for (auto& c : characters) SetY(c.get(), worldY(HazardLayout::CharacterCentre(rows)));
    // The walls keep the characters on the floor under the board.
    for (auto* wall : {wallLeft.get(), wallRight.get()}) SetY(wall, floorTop);
    if (VLWaterLevel* w = water.get()) {
        SetY(&w->gameObject(), waterStart);
        // Nothing raises the water before its set-up places the target.
        w->waterLevel = waterStart;
        SetY(w->waterBlocker.get(), waterStart);
    }
    // Wide enough for the widest view, deep enough to reach its bottom from any height.
    if (waterBody) waterBody->size = {2 * view.halfWidth() + 2, 2 * view.halfHeight + 2};
    if (background) {
        SetY(&background->gameObject(), view.centreY);
        background->size = {2 * view.halfWidth() + 1, 2 * view.halfHeight + 1};
    }
    if (camera) camera->orthographicSize = view.halfHeight;
    // The rig follows the focus; it starts there rather than swinging in from elsewhere.
    SetY(cameraFocus.get(), view.centreY);
    SetY(cameraRig.get(), view.centreY);
}

}  // namespace Velloren
