// Keyboard placement of the picked group in the level editor: W, A, S and D step it one cell,
// Space commits its place or sends it back, R resets its row.
#include <algorithm>
#include <cmath>
#include <string>

#include "editor/EditorController.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/board/VLGrid.h"
#include "game/pieces/VLBlockGroup.h"

namespace Velloren {

namespace {

constexpr float kUnrecorded = 99;
constexpr float kLastColumn = 7;

int RowOf(float y) { return static_cast<int>(std::nearbyint(y)); }

}  // namespace

void VLBlockGroup::EditorKeyStep() {
    EditorController* editor = EditorController::_instance.get();
    // The keys move only the picked group, and none while the editor asks a question.
    if (!editor || editor->selectedGroup.get() != this || editor->confirming()) return;
    const engine::Input& input = world().Get<engine::Input>();
    if (input.GetKeyDown(engine::Key::R)) {
        // The row is laid out anew; this group is gone with it.
        editor->ResetRow(rowIndex);
        return;
    }
    if (input.GetKeyDown(engine::Key::S)) EditorMoveDown();
    if (input.GetKeyDown(engine::Key::W)) EditorMoveUP();
    if (input.GetKeyDown(engine::Key::A)) EditorMoveLeft();
    if (input.GetKeyDown(engine::Key::D)) EditorMoveRight();
    if (input.GetKeyDown(engine::Key::Space)) CommitEditorPosition();
}

void VLBlockGroup::EditorStep(float dx, float dy) {
    engine::Vec3 p = gameObject().position();
    gameObject().SetPosition({p.x + dx, p.y + dy, 0});
}

// One world unit is one cell; the board is mirrored in y, so down the screen is the next row.
void VLBlockGroup::EditorMoveUP() { EditorStep(0, 1); }
void VLBlockGroup::EditorMoveDown() { EditorStep(0, -1); }
void VLBlockGroup::EditorMoveLeft() { EditorStep(-1, 0); }
void VLBlockGroup::EditorMoveRight() { EditorStep(1, 0); }

void VLBlockGroup::CommitEditorPosition() {
    if (!ValidateGroupPosition()) return ReturnToDefaultPosition();
    VLGrid* grid = VLGrid::Instance.get();
    if (!grid) return;
    engine::Vec3 p = gameObject().localPosition();
    int row = RowOf(p.y);
    log().Info(std::to_string(row));
    engine::Ref<VLBlockGroup> self(this);
    int from = RowOf(defaultEditorPosition.y);
    if (from >= 0 && from < static_cast<int>(grid->rows.size()))
        std::erase(grid->rows[from].blockGroups, self);
    auto& to = grid->rows[row].blockGroups;
    if (std::find(to.begin(), to.end(), self) == to.end()) to.push_back(self);
    // The group now belongs to its new row: a reset, a sweep and the export see it there.
    rowIndex = row;
    defaultEditorPosition = {p.x, p.y};
}

bool VLBlockGroup::ValidateGroupPosition() {
    EditorController* editor = EditorController::_instance.get();
    VLGrid* grid = VLGrid::Instance.get();
    if (!editor || !grid) return false;
    engine::Vec3 p = gameObject().localPosition();
    int row = RowOf(p.y);
    float a = p.x;
    float r = a + SkinWidth() - 1;
    // Off the board is refused like an overlap: above row 0, more than one row below the
    // last (one below appends a row), left of column 0 or past column 7.
    if (row < 0 || row > static_cast<int>(grid->rows.size()) || a < 0 || r > kLastColumn) {
        log().Warning("editor: a group at column " + std::to_string(static_cast<int>(a)) + ", row " +
                      std::to_string(row) + " is off the board; it goes back");
        return false;
    }
    const auto* list = editor->GroupsAtLine(row, -1, -1);
    if (!list) return false;
    for (auto& ref : *list) {
        const VLBlockGroup* g = ref.get();
        if (!g || g == this || g->gameObject().localPosition().y != p.y) continue;
        float left = g->gameObject().localPosition().x;
        float right = left + g->SkinWidth() - 1;
        if (a <= right && r >= left) return false;
    }
    if (VLBlockGroup* picked = editor->selectedGroup.get()) picked->Deselect();
    editor->selectedGroup = nullptr;
    return true;
}

void VLBlockGroup::ReturnToDefaultPosition() {
    if (defaultEditorPosition.x != kUnrecorded)
        gameObject().SetLocalPosition({defaultEditorPosition.x, defaultEditorPosition.y, 0});
    EditorController* editor = EditorController::_instance.get();
    if (!editor) return;
    if (VLBlockGroup* picked = editor->selectedGroup.get()) picked->Deselect();
    editor->selectedGroup = nullptr;
}

void VLBlockGroup::RecordEditorPosition() {
    if (defaultEditorPosition.x != kUnrecorded) return;
    engine::Vec3 p = gameObject().localPosition();
    defaultEditorPosition = {p.x, p.y};
}

void VLBlockGroup::ShowOutline(engine::Color color) {
    if (!blockOutline) return;
    blockOutline->color = color;
    blockOutline->SetEnabled(true);
}

float VLBlockGroup::SkinWidth() const {
    return blockSkin ? blockSkin->size.x : static_cast<float>(blocks.size());
}

}  // namespace Velloren
