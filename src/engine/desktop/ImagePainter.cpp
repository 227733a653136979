/*
 * Draws an image widget by choosing one of four looks in a fixed order: a partial pie, a button's
 * face, a plain quad, or the sprite's picture. Each early return ends the choice, so the order of
 * the tests decides which look wins. Sizes come from the call's turned rect, and the fill amount
 * is settled first because the later branches depend on it.
 */
#include "engine/desktop/ImagePainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ArtFrame.h"
#include "engine/Button.h"
#include "engine/ColorMath.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/desktop/ButtonPainter.h"
#include "engine/desktop/DrawList.h"
#include "engine/desktop/WidgetCall.h"
#include "engine/desktop/WidgetShapes.h"

namespace engine {

void ImagePainter::Paint(const WidgetCall& call, const Image& image) {
    const Rect& r = call.turned;
    // Written as a negated test so that a NaN size is turned away along with zero and negative
    // ones.
    if (!(r.w > 0) || !(r.h > 0)) return;
    float amount = std::clamp(std::isnan(image.fillAmount) ? 1.0f : image.fillAmount, 0.0f, 1.0f);
    if (image.fill != Image::Fill::None && amount <= 0) return;
    Color color = image.sprite ? Mul(image.color, image.sprite->color) : image.color;
    // A partial pie is flat colour even when there is a sprite. At a full amount this is skipped,
    // and the image is drawn like an unfilled one.
    if (image.fill == Image::Fill::Radial && amount < 1) {
        auto pie = WidgetShapes::Pie(r, amount);
        call.list.FillPolygon(pie.data(), pie.size(), color, true);
        return;
    }
    Rect shown = r;
    if (image.fill == Image::Fill::Horizontal) shown.w = r.w * amount;
    // The face takes the whole rect, so a horizontal fill does not shorten it.
    if (const Button* button = call.object.GetActiveComponent<Button>(); button && !image.sprite) {
        ButtonPainter::PaintFace(call, r, image.color, *button);
        return;
    }
    if (!image.sprite) {
        std::vector<Vec2> quad{{shown.x, shown.y},
                               {shown.x + shown.w, shown.y},
                               {shown.x + shown.w, shown.y + shown.h},
                               {shown.x, shown.y + shown.h}};
        call.list.FillPolygon(quad.data(), quad.size(), color);
        return;
    }
    ArtFrame frame = ArtFrame::FromRect(r, std::min(r.w, r.h));
    // The frame's axes turn about the rect's centre, so its origin has to move. A 40 by 20 rect at
    // 0,0 turned by 90 degrees has ex (0,1) and ey (-1,0), which puts the origin at (30,-10).
    if (call.degrees != 0) {
        const float a = call.degrees * kDegToRad;
        frame.ex = {std::cos(a), std::sin(a)};
        frame.ey = {-frame.ex.y, frame.ex.x};
        frame.origin = r.center() - frame.ex * (r.w * 0.5f) - frame.ey * (r.h * 0.5f);
    }
    // A picture is cut, not squeezed, by a horizontal fill.
    bool clip = image.fill == Image::Fill::Horizontal && amount < 1;
    if (clip) call.list.SetClip(&shown);
    call.parts.Draw(frame, *image.sprite, image.color, 0);
    if (clip) call.Unclip();
}

}  // namespace engine
