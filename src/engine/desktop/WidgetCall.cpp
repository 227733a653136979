#include "engine/desktop/WidgetCall.h"

#include "engine/desktop/DrawList.h"

namespace engine {

Rect WidgetCall::OutputRect(const Rect& r) const {
    Vec2 a = list.view().ToOutput({r.x, r.y + r.h});
    return {a.x, a.y, r.w * list.view().scale, r.h * list.view().scale};
}

void WidgetCall::Unclip() const {
    const Rect full{0, 0, list.view().virtualWidth, list.view().virtualHeight};
    list.SetClip(&full);
}

}  // namespace engine
