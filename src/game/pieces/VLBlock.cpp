#include "game/pieces/VLBlock.h"

#include "game/board/VLGameController.h"
#include "game/board/VLGrid.h"
#include "game/flow/VLLevelManager.h"
#include "game/pieces/VLBlockGroup.h"

namespace Velloren {

namespace {

bool EditorScene() {
    VLGameController* controller = VLGameController::Instance.get();
    return controller && controller->editorMode;
}

}  // namespace

void VLBlock::OnPointerPressed() {
    VLGameController* controller = VLGameController::Instance.get();
    if (!controller) return;
    if (controller->editorMode) return EditorPress();
    VLLevelManager* level = VLLevelManager::Instance.get();
    if (level && level->isGameRunning) controller->SelectBlockGroup(blockGroup);
}

// In play the sweep, release and click handlers do nothing; the level editor gives them
// their work.
void VLBlock::SelectGroup() {
    if (EditorScene()) EditorSelectGroup();
}

void VLBlock::OnPointerReleased() {
    if (EditorScene()) EditorRelease();
}

void VLBlock::OnPointerClicked() {
    if (VLGrid::Instance && VLGrid::Instance->editorMode) EditorClick();
}

}  // namespace Velloren
