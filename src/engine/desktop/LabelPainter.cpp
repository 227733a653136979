/*
 * Turns a label into a text style and hands it to the text renderer, either to draw or to measure.
 * Both paths build the style in StyleOf, so size, alignment and shadow agree between what is
 * measured and what is drawn.
 */
#include "engine/desktop/LabelPainter.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Label.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/desktop/DrawList.h"
#include "engine/desktop/TextRenderer.h"
#include "engine/desktop/WidgetCall.h"

namespace engine {

// The rotation is not set here: Paint adds it afterwards, while DrawnRect measures with the
// style's default.
TextRenderer::Style LabelPainter::StyleOf(const Label& label, float viewScale) {
    TextRenderer::Style style;
    const UI* ui = label.world().Find<UI>();
    // Without a UI in the world the text scale is 1.
    style.fontSize = label.fontSize * (ui ? ui->textScale() : 1.0f);
    // Output pixels per label unit: the object's own scale counts as well as the view's.
    style.pixelsPerUnit = std::sqrt(std::abs(label.gameObject().localToWorld().Det2())) * viewScale;
    style.align = label.align;
    style.color = label.color;
    style.richText = label.richText;
    // The threshold is in output pixels: a font size of 28 at 0.5 pixels a unit gives 14 and has a
    // shadow, while 20 gives 10 and has none.
    style.shadow = style.fontSize * style.pixelsPerUnit >= 14;
    return style;
}

Rect LabelPainter::DrawnRect(TextRenderer& text, const Label& label, const Rect& outputRect,
                             float viewScale) {
    return text.Extent(label.text, outputRect, StyleOf(label, viewScale));
}

void LabelPainter::Paint(const WidgetCall& call, const Label& label) {
    const Rect& r = call.turned;
    if (label.text.empty() || !(r.w > 0)) return;
    TextRenderer::Style style = StyleOf(label, call.list.view().scale);
    style.degrees = call.degrees;
    call.text.Draw(call.list, label.text, call.OutputRect(r), style);
}

}  // namespace engine
