/*
 * Chooses a button's colour from its state, then has the face drawn through the picture cache.
 * Paint supplies the accent colour and the call's rect; PaintFace adjusts the colour and passes it
 * on with the size, the pressed state and the shape that can paint them.
 */
#include "engine/desktop/ButtonPainter.h"

#include <algorithm>

#include "engine/ArtFrame.h"
#include "engine/Button.h"
#include "engine/ColorMath.h"
#include "engine/ShapeArt.h"
#include "engine/SpriteAsset.h"
#include "engine/desktop/PictureCache.h"
#include "engine/desktop/WidgetCall.h"
#include "engine/desktop/WidgetShapes.h"

namespace engine {

void ButtonPainter::Paint(const WidgetCall& call, const Button& button) {
    PaintFace(call, call.rect, WidgetShapes::kAccent, button);
}

void ButtonPainter::PaintFace(const WidgetCall& call, const Rect& r, Color base, const Button& button) {
    if (!(r.w > 0) || !(r.h > 0)) return;
    const bool pressed = button.interactable && button.pressed();
    if (!button.interactable) {
        // The channels' mean, dimmed and then raised: (0.3, 0.6, 0.9) has mean 0.6 and gives 0.52,
        // with blue at 0.54.
        float grey = (base.r + base.g + base.b) / 3 * 0.7f + 0.1f;
        base = {grey, grey, grey + 0.02f, base.a * 0.8f};
    } else if (button.hovered() && !pressed) {
        base = Lift(base, 0.08f);
    }
    // A face costs dozens of blended triangles, a kept picture of it one copy.
    static const ShapeArt kFace = [] {
        // Built once for all buttons, so the painter captures nothing: what differs between them
        // has to arrive in the call, with symbol 1 for pressed.
        ShapeArt art;
        art.paint = [](const ShapeArt::Call& c) {
            const ArtFrame& f = c.frame;
            WidgetShapes::PaintButtonFace(c.drawing, {f.origin.x, f.origin.y, f.w, f.h}, c.color,
                                          c.sprite.symbol == 1);
        };
        art.holdsStill = true;
        // The rim and the shadow below the face.
        art.overhang = 0.12f;
        return art;
    }();
    call.pictures.Draw(call.list, ArtFrame::FromRect(r, std::min(r.w, r.h)),
                       SpriteAsset{"", "(button face)", base, pressed ? 1 : 0}, kFace, {1, 1, 1, 1}, call.now,
                       call.shapes, call.parts);
}

}  // namespace engine
