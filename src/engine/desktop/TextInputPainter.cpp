/*
 * Draws a text field back to front: the border shape, a smaller box over it, the text or
 * placeholder, then the caret. Shapes and caret are worked out in the units of the widget's rect,
 * while TextRenderer works in output pixels, so a measured width is divided by the view's scale on
 * the way back. The clip set before the text also bounds the caret, and is lifted last.
 */
#include "engine/desktop/TextInputPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Label.h"
#include "engine/TextInput.h"
#include "engine/desktop/DrawList.h"
#include "engine/desktop/TextRenderer.h"
#include "engine/desktop/WidgetCall.h"
#include "engine/desktop/WidgetShapes.h"

namespace engine {

void TextInputPainter::Paint(const WidgetCall& call, const TextInput& field) {
    const Rect& r = call.rect;
    if (!(r.w > 0) || !(r.h > 0)) return;
    DrawList& list = call.list;
    const float px = list.pixel();
    const bool focused = call.focused == &field;
    const float radius = std::min(r.h * 0.25f, 18.0f);
    auto border = WidgetShapes::RoundRect(r, radius, px);
    list.FillPolygon(border.data(), border.size(),
                     focused ? WidgetShapes::kAccent : Color{0.7f, 0.74f, 0.82f, 1});
    // The border is 4% of the height but at least 3 px thick. The inner radius shrinks by the same
    // amount, which keeps the two curves concentric.
    float b = std::max(3 * px, r.h * 0.04f);
    auto box = WidgetShapes::RoundRect({r.x + b, r.y + b, r.w - 2 * b, r.h - 2 * b}, radius - b, px);
    list.FillPolygon(box.data(), box.size(), {0.98f, 0.98f, 1, 1});
    const float pad = r.h * 0.25f;
    Rect area = call.OutputRect({r.x + pad, r.y, r.w - 2 * pad, r.h});
    TextRenderer::Style style;
    style.fontSize = r.h * 0.48f;
    style.pixelsPerUnit = list.view().scale;
    style.align = Label::Align::Left;
    style.richText = false;
    style.wrap = false;
    const bool empty = field.text.empty();
    style.color = empty ? Color{0.55f, 0.58f, 0.65f, 1} : Color{0.1f, 0.1f, 0.16f, 1};
    style.italic = empty;
    list.SetClip(&r);
    call.text.Draw(list, empty ? field.placeholder : field.text, area, style);
    // The caret blinks on real time, so a paused game still shows where typing goes.
    if (focused && std::fmod(call.realNow, 1.0) < 0.6) {
        // Width answers in output pixels: at scale 2, text measured as 90 puts the caret 45 units
        // past the padding. With no text the placeholder is not measured, so the caret stands at
        // the start.
        float x = r.x + pad + (empty ? 0 : call.text.Width(field.text, style) / list.view().scale) + px;
        std::vector<Vec2> caret{{x, r.y + r.h * 0.22f},
                                {x + 3 * px, r.y + r.h * 0.22f},
                                {x + 3 * px, r.y + r.h * 0.78f},
                                {x, r.y + r.h * 0.78f}};
        list.FillPolygon(caret.data(), caret.size(), {0.1f, 0.1f, 0.16f, 1});
    }
    call.Unclip();
}

}  // namespace engine
