#include "editor/EditorGroup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/EditorBoard.h"
#include "editor/EditorController.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/board/LevelFile.h"
#include "game/board/VLGrid.h"
#include "game/pieces/VLBlockGroup.h"
#include "rules/BoardRules.h"

namespace Velloren {

namespace {

int BoardRowOf(float y) { return static_cast<int>(std::nearbyint(y)); }

}  // namespace

EditorGroup* EditorGroup::Of(const VLBlockGroup& group) {
    return group.gameObject().GetComponent<EditorGroup>();
}

float EditorGroup::SkinWidth(const VLBlockGroup& group) {
    return group.blockSkin ? group.blockSkin->size.x : static_cast<float>(group.blocks.size());
}

void EditorGroup::OnCreate() {
    group = gameObject().GetComponent<VLBlockGroup>();
    if (VLBlockGroup* g = group.get()) g->SetEnabled(false);
}

void EditorGroup::OnFrame() {
    EditorController* editor = EditorController::_instance.get();
    // The keys move only the picked group, and none while the editor asks a question.
    if (!editor || !group || editor->selectedGroup.get() != group.get() || !editor->Editable()) return;
    const engine::Input& input = world().Get<engine::Input>();
    if (input.GetKeyDown(engine::Key::R)) {
        // The row is laid out anew; this group is gone with it.
        if (VLGrid* grid = VLGrid::Instance.get()) EditorBoard::ResetRow(*grid, group->rowIndex);
        return;
    }
    // One world unit is one cell; the board is mirrored in y, so down the screen is the next row.
    if (input.GetKeyDown(engine::Key::S)) Step(0, -1);
    if (input.GetKeyDown(engine::Key::W)) Step(0, 1);
    if (input.GetKeyDown(engine::Key::A)) Step(-1, 0);
    if (input.GetKeyDown(engine::Key::D)) Step(1, 0);
    if (input.GetKeyDown(engine::Key::Space)) Commit();
}

void EditorGroup::Step(float dx, float dy) {
    engine::Vec3 p = gameObject().position();
    gameObject().SetPosition({p.x + dx, p.y + dy, 0});
}

void EditorGroup::Commit() {
    if (!ValidatePosition()) return ReturnToCommittedPlace();
    VLGrid* grid = VLGrid::Instance.get();
    if (!grid) return;
    engine::Vec3 p = gameObject().localPosition();
    int row = BoardRowOf(p.y);
    log().Info(std::to_string(row));
    int from = BoardRowOf(committedPlace.y);
    // A group that stays in its row keeps its place in the row's list, and so in the file.
    if (row != from) {
        if (from >= 0 && from < static_cast<int>(grid->rows.size()))
            std::erase(grid->rows[from].blockGroups, group);
        auto& to = grid->rows[row].blockGroups;
        if (std::find(to.begin(), to.end(), group) == to.end()) to.push_back(group);
    }
    // The group now belongs to its new row: a reset, a sweep and the export see it there.
    group->rowIndex = row;
    committedPlace = {p.x, p.y};
    EditorBoard::DropEmptyRows(*grid);
    if (EditorController* editor = EditorController::_instance.get())
        editor->rowsCount = static_cast<int>(grid->rows.size());
}

bool EditorGroup::ValidatePosition() {
    EditorController* editor = EditorController::_instance.get();
    VLGrid* grid = VLGrid::Instance.get();
    if (!editor || !grid || !group) return false;
    engine::Vec3 p = gameObject().localPosition();
    int row = BoardRowOf(p.y);
    float a = p.x;
    float r = a + SkinWidth(*group) - 1;
    const int rows = static_cast<int>(grid->rows.size());
    const std::string where =
        "editor: a group at column " + std::to_string(static_cast<int>(a)) + ", row " + std::to_string(row);
    // Off the board is refused like an overlap: above row 0, more than one row below the
    // last (one below appends a row), left of the first column or past the last.
    if (row < 0 || row > rows || a < 0 || r > static_cast<float>(BoardRules::kLastColumn)) {
        editor->Report(where + " is off the board; it goes back", true);
        return false;
    }
    if (row == rows && rows >= LevelFile::kMaxRows) {
        editor->Report(where + " would make " + std::to_string(rows + 1) + " rows, more than the " +
                           std::to_string(LevelFile::kMaxRows) + " a level may have; it goes back",
                       true);
        return false;
    }
    const auto* list = EditorBoard::RowGroups(*grid, row);
    if (!list) return false;
    for (auto& ref : *list) {
        const VLBlockGroup* g = ref.get();
        if (!g || g == group.get() || g->gameObject().localPosition().y != p.y) continue;
        float left = g->gameObject().localPosition().x;
        float right = left + SkinWidth(*g) - 1;
        if (a <= right && r >= left) {
            editor->Report(where + " overlaps the group at column " + std::to_string(static_cast<int>(left)) +
                               "; it goes back",
                           true);
            EditorBoard::DropEmptyRows(*grid);
            return false;
        }
    }
    if (VLBlockGroup* picked = editor->selectedGroup.get()) picked->Deselect();
    editor->selectedGroup = nullptr;
    return true;
}

void EditorGroup::ReturnToCommittedPlace() {
    if (recorded()) gameObject().SetLocalPosition({committedPlace.x, committedPlace.y, 0});
    EditorController* editor = EditorController::_instance.get();
    if (!editor) return;
    if (VLBlockGroup* picked = editor->selectedGroup.get()) picked->Deselect();
    editor->selectedGroup = nullptr;
}

void EditorGroup::RecordPlace() {
    if (recorded()) return;
    engine::Vec3 p = gameObject().localPosition();
    committedPlace = {p.x, p.y};
}

void EditorGroup::Pick() {
    RecordPlace();
    if (EditorController* editor = EditorController::_instance.get()) editor->selectedGroup = group;
    ShowOutline(EditorController::kPickedOutline);
}

void EditorGroup::ShowOutline(engine::Color color) {
    VLBlockGroup* g = group.get();
    if (!g || !g->blockOutline) return;
    g->blockOutline->color = color;
    g->blockOutline->SetEnabled(true);
}

}  // namespace Velloren
