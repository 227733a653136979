/*
 * Both helpers read the draw list's view at the call, so they follow its current size and mapping.
 */
#include "engine/desktop/WidgetCall.h"

#include "engine/desktop/DrawList.h"

namespace engine {

Rect WidgetCall::OutputRect(const Rect& r) const { return list.view().ToOutputRect(r); }

void WidgetCall::Unclip() const {
    const Rect full{0, 0, list.view().virtualWidth, list.view().virtualHeight};
    list.SetClip(&full);
}

}  // namespace engine
