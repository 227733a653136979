#include "editor/EditorBlock.h"

#include <algorithm>
#include <cmath>

#include "editor/EditorController.h"
#include "editor/EditorGroup.h"
#include "engine/GameObject.h"
#include "game/board/VLGameController.h"
#include "game/pieces/VLBlock.h"
#include "game/pieces/VLBlockGroup.h"

namespace Velloren {

EditorBlock* EditorBlock::Of(const VLBlock& block) { return block.gameObject().GetComponent<EditorBlock>(); }

bool EditorBlock::Selected(const VLBlock& block) {
    const EditorBlock* cell = Of(block);
    return cell && cell->selectedBlock;
}

void EditorBlock::OnCreate() {
    block = gameObject().GetComponent<VLBlock>();
    if (VLBlock* b = block.get()) b->pointerHandler = *this;
}

VLBlockGroup* EditorBlock::Group() const { return block ? block->blockGroup.get() : nullptr; }

void EditorBlock::BlockPressed() {
    EditorController* editor = EditorController::_instance.get();
    VLBlockGroup* group = Group();
    // The solution's boards take no edit.
    if (!editor || !group || !editor->Editable()) return;
    // A press elsewhere ends the placement of the picked group, sending back a move that was
    // never committed; a press on the picked group keeps it picked.
    VLBlockGroup* picked = editor->selectedGroup.get();
    if (picked && picked != group) {
        if (picked->blockOutline) picked->blockOutline->color = EditorController::kSweepOutline;
        if (EditorGroup* placed = EditorGroup::Of(*picked)) placed->ReturnToCommittedPlace();
    }
    // A group of several blocks is a merged one: a single press picks it, a tap included.
    if (selectedBlock || picked == group || group->blocks.size() > 1) {
        if (EditorGroup* g = EditorGroup::Of(*group)) g->Pick();
        // Held, the pointer drags it by this block.
        if (block) editor->StartDrag(*group, std::nearbyint(block->gameObject().localPosition().x));
        return;
    }
    editor->sweep.currentRow = group->rowIndex;
    if (VLGameController* controller = VLGameController::Instance.get()) controller->SelectBlockGroup(group);
    if (group->blockOutline) group->blockOutline->color = EditorController::kSweepOutline;
}

void EditorBlock::BlockSwept() {
    EditorController* editor = EditorController::_instance.get();
    VLBlockGroup* group = Group();
    if (!editor || !group || editor->sweep.currentRow != group->rowIndex || selectedBlock) return;
    auto& sweep = editor->sweep.currentBlockGroups;
    if (std::find(sweep.begin(), sweep.end(), block->blockGroup) != sweep.end()) return;
    EditorGroup* collected = EditorGroup::Of(*group);
    if (collected) collected->RecordPlace();
    sweep.push_back(block->blockGroup);
    if (collected) collected->ShowOutline(EditorController::kSweepOutline);
    selectedBlock = true;
}

void EditorBlock::BlockReleased() {
    EditorController* editor = EditorController::_instance.get();
    if (editor && editor->sweep.currentRow != -1) editor->sweep.SetSelectedAsGroup();
}

void EditorBlock::BlockClicked() {
    EditorController* editor = EditorController::_instance.get();
    VLBlockGroup* group = Group();
    if (!editor || !group || group->blocks.size() != 1) return;
    selectedBlock = true;
    if (EditorGroup* g = EditorGroup::Of(*group)) g->Pick();
}

}  // namespace Velloren
