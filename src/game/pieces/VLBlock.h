#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "game/pieces/BlockPointerHandler.h"

namespace Velloren {

class VLBlockGroup;

// One cell of a block group. Its collider takes the pointer: in play a press picks the
// block's group for the drag; a block with a pointer handler hands every pointer event to it
// instead.
class VLBlock : public engine::Component {
public:
    engine::Color color;
    engine::Ref<VLBlockGroup> blockGroup;
    // None in play.
    engine::Ref<BlockPointerHandler> pointerHandler;

    void OnPointerPressed() override;
    void OnPointerHeld() override { Hand(&BlockPointerHandler::BlockSwept); }
    void OnPointerEntered() override { Hand(&BlockPointerHandler::BlockSwept); }
    void OnPointerReleased() override { Hand(&BlockPointerHandler::BlockReleased); }
    void OnPointerClicked() override { Hand(&BlockPointerHandler::BlockClicked); }

private:
    // Hands an event to the pointer handler; false when the block has none, in play.
    bool Hand(void (BlockPointerHandler::*event)());
};

}  // namespace Velloren
