/*
 * Paints a slider, or a switch when the slider says it is one, as filled shapes added to the
 * call's draw list. Both forms place their knob from the same normalized value and scale every
 * part from the call's rect. Shapes go in back to front, so the order of the fills decides what
 * covers what.
 */
#include "engine/desktop/SliderPainter.h"

#include <algorithm>

#include "engine/ColorMath.h"
#include "engine/Slider.h"
#include "engine/desktop/DrawList.h"
#include "engine/desktop/WidgetCall.h"
#include "engine/desktop/WidgetShapes.h"

namespace engine {

namespace {

// A switch's track, on and off.
constexpr Color kSwitchOn{0.3f, 0.8f, 0.52f, 1};
constexpr Color kSwitchOff{0.36f, 0.4f, 0.5f, 1};

}  // namespace

// The negated comparisons turn away NaN sizes as well as zero and negative ones.
void SliderPainter::Paint(const WidgetCall& call, const Slider& s) {
    const Rect& r = call.rect;
    if (!(r.w > 0) || !(r.h > 0)) return;
    DrawList& list = call.list;
    const float px = list.pixel();
    const float v = s.normalizedValue();
    if (s.isSwitch()) {
        // The 0.55 limit keeps the track, 1.8 times as wide as high, inside the rect: 100 wide and
        // 80 high gives h = 55 and a track of 99.
        float h = std::min(r.h, r.w * 0.55f);
        Rect track{r.x + (r.w - h * 1.8f) * 0.5f, r.y + (r.h - h) * 0.5f, h * 1.8f, h};
        auto pill = WidgetShapes::RoundRect(track, h * 0.5f, px);
        Color c = Color::Lerp(kSwitchOff, kSwitchOn, v);
        WidgetShapes::FillVertical(list, pill, Shade(c, 0.85f), Lift(c, 0.1f), track.y, track.y + track.h);
        float knobR = h * 0.42f;
        // The centre stays half a height from either end, so the knob never leaves the track while
        // v is within 0 to 1.
        Vec2 knob{track.x + h * 0.5f + (track.w - h) * v, track.y + h * 0.5f};
        auto shadow = WidgetShapes::Circle({knob.x, knob.y - h * 0.05f}, knobR, px);
        list.FillPolygon(shadow.data(), shadow.size(), {0, 0, 0, 0.25f});
        auto disc = WidgetShapes::Circle(knob, knobR, px);
        WidgetShapes::FillVertical(list, disc, {1, 1, 1, 1}, {0.88f, 0.9f, 0.94f, 1}, knob.y - knobR,
                                   knob.y + knobR);
        return;
    }
    float h = std::max(r.h * 0.28f, 2 * px);
    Rect track{r.x, r.y + (r.h - h) * 0.5f, r.w, h};
    auto back = WidgetShapes::RoundRect(track, h * 0.5f, px);
    list.FillPolygon(back.data(), back.size(), {0, 0, 0, 0.3f});
    if (v > 0) {
        // Never narrower than its height, so the round ends keep their shape: a 200 by 10 track at
        // v = 0.01 fills 10, not 2.
        auto fill = WidgetShapes::RoundRect({track.x, track.y, std::max(track.w * v, h), h}, h * 0.5f, px);
        list.FillPolygon(fill.data(), fill.size(), WidgetShapes::kAccent);
    }
    float knobR = std::min(r.h * 0.45f, r.w * 0.1f);
    Vec2 knob{track.x + track.w * v, track.y + h * 0.5f};
    auto disc = WidgetShapes::Circle(knob, knobR, px);
    WidgetShapes::FillVertical(list, disc, {1, 1, 1, 1}, {0.86f, 0.88f, 0.92f, 1}, knob.y - knobR,
                               knob.y + knobR);
}

}  // namespace engine
