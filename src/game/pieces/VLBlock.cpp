#include "game/pieces/VLBlock.h"

#include "game/board/VLGameController.h"
#include "game/flow/VLLevelManager.h"
#include "game/pieces/VLBlockGroup.h"

namespace Velloren {

bool VLBlock::Hand(void (BlockPointerHandler::*event)()) {
    BlockPointerHandler* handler = pointerHandler.get();
    if (!handler) return false;
    (handler->*event)();
    return true;
}

// In play only the press has work: the held, entered, release and click events are for a
// pointer handler.
void VLBlock::OnPointerPressed() {
    if (Hand(&BlockPointerHandler::BlockPressed)) return;
    VLGameController* controller = VLGameController::Instance.get();
    if (!controller) return;
    VLLevelManager* level = VLLevelManager::Instance.get();
    if (level && level->isGameRunning) controller->SelectBlockGroup(blockGroup);
}

}  // namespace Velloren
