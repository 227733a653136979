#include "pieces/VLBlock.h"

#include "board/VLGameController.h"
#include "flow/VLLevelManager.h"
#include "pieces/VLBlockGroup.h"

namespace Velloren {

void VLBlock::OnPointerPressed() {
    VLGameController* controller = VLGameController::Instance.get();
    if (!controller || controller->editorMode) return;
    VLLevelManager* level = VLLevelManager::Instance.get();
    if (level && level->isGameRunning) controller->SelectBlockGroup(blockGroup);
}

// In play the sweep, release and click handlers do nothing; the level editor gives them
// their work.
void VLBlock::SelectGroup() {}
void VLBlock::OnPointerReleased() {}
void VLBlock::OnPointerClicked() {}

}  // namespace Velloren
