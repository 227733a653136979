#pragma once

#include "engine/Component.h"

namespace Velloren {

// Takes the pointer events of a block in place of play, for a board built for another use:
// a component on the block's own object, set as the block's pointer handler. A component, so
// that the block holds it by a weak reference like any other.
class BlockPointerHandler : public engine::Component {
public:
    virtual void BlockPressed() = 0;
    // Held after a press, or entered by the pointer.
    virtual void BlockSwept() = 0;
    virtual void BlockReleased() = 0;
    virtual void BlockClicked() = 0;
};

}  // namespace Velloren
