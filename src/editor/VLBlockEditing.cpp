// The level editor's branches of the block's pointer handlers: a press opens a sweep or picks
// a merged group, the sweep collects the groups of its row, a release merges them, and a
// click picks a one-block group for the keys.
#include <algorithm>

#include "editor/EditorController.h"
#include "game/board/VLGameController.h"
#include "game/pieces/VLBlock.h"
#include "game/pieces/VLBlockGroup.h"

namespace Velloren {

void VLBlock::EditorPress() {
    EditorController* editor = EditorController::_instance.get();
    VLBlockGroup* group = blockGroup.get();
    if (!editor || !group) return;
    // A press elsewhere ends the placement of the picked group, sending back a move that was
    // never committed; a press on the picked group keeps it picked.
    VLBlockGroup* picked = editor->selectedGroup.get();
    if (picked && picked != group) {
        if (picked->blockOutline) picked->blockOutline->color = EditorController::kSweepOutline;
        picked->ReturnToDefaultPosition();
    }
    if (selectedBlock || picked == group) {
        group->RecordEditorPosition();
        editor->selectedGroup = group;
        group->ShowOutline(EditorController::kPickedOutline);
        return;
    }
    editor->currentRow = group->rowIndex;
    if (VLGameController* controller = VLGameController::Instance.get()) controller->SelectBlockGroup(group);
    if (group->blockOutline) group->blockOutline->color = EditorController::kSweepOutline;
}

void VLBlock::EditorSelectGroup() {
    EditorController* editor = EditorController::_instance.get();
    VLBlockGroup* group = blockGroup.get();
    if (!editor || !group || editor->currentRow != group->rowIndex || selectedBlock) return;
    auto& sweep = editor->currentBlockGroups;
    if (std::find(sweep.begin(), sweep.end(), blockGroup) != sweep.end()) return;
    group->RecordEditorPosition();
    sweep.push_back(blockGroup);
    group->ShowOutline(EditorController::kSweepOutline);
    selectedBlock = true;
}

void VLBlock::EditorRelease() {
    EditorController* editor = EditorController::_instance.get();
    if (editor && editor->currentRow != -1) editor->SetSelectedAsGroup();
}

void VLBlock::EditorClick() {
    EditorController* editor = EditorController::_instance.get();
    VLBlockGroup* group = blockGroup.get();
    if (!editor || !group || group->blocks.size() != 1) return;
    selectedBlock = true;
    group->RecordEditorPosition();
    editor->selectedGroup = group;
    group->ShowOutline(EditorController::kPickedOutline);
}

}  // namespace Velloren
