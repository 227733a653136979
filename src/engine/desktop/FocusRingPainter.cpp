/*
 * Strokes one rounded outline twice, first wide and dark, then narrower and gold, with sizes taken
 * from the control's shorter side and the output pixel.
 */
#include "engine/desktop/FocusRingPainter.h"

#include <algorithm>

#include "engine/desktop/DrawList.h"
#include "engine/desktop/WidgetCall.h"
#include "engine/desktop/WidgetShapes.h"

namespace engine {

namespace {

constexpr Color kFocusGold{1, 0.82f, 0.2f, 1};
constexpr Color kFocusRim{0.1f, 0.08f, 0.16f, 0.9f};

}  // namespace

void FocusRingPainter::Paint(const WidgetCall& call) {
    const Rect& r = call.rect;
    // Written as negations so a NaN size is turned away along with zero and negative ones.
    if (!(r.w > 0) || !(r.h > 0)) return;
    DrawList& list = call.list;
    const float px = list.pixel();
    // Thick enough to see across a room at the smallest window: at least 4 output pixels.
    const float width = std::max(4 * px, std::min(r.w, r.h) * 0.06f);
    // A 100 by 50 control with px 1 gets width 4 and gap 4.8, so its ring measures 109.6 by 59.6.
    const float gap = width * 1.2f;
    const Rect ring{r.x - gap, r.y - gap, r.w + 2 * gap, r.h + 2 * gap};
    const float radius = std::min(ring.h, ring.w) * 0.3f;
    auto outline = WidgetShapes::RoundRect(ring, radius, px);
    // The rim must go first: its band is 3 px wider on the same path and would darken the gold if
    // drawn over it.
    list.StrokePath(outline.data(), outline.size(), true, width + 3 * px, kFocusRim);
    list.StrokePath(outline.data(), outline.size(), true, width, kFocusGold);
}

}  // namespace engine
