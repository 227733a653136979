/*
 * Holds a number within a range and tells listeners when it changes. Pointer input, steps and
 * calls by name all pass through SetValue, which leaves checking and storing to Assign. A switch
 * ignores Press and Drag and flips on Release instead.
 */
#include "engine/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/UIRect.h"

namespace engine {

float Slider::normalizedValue() const {
    // A reversed range works too: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
    float span = maxValue - minValue;
    return span != 0 ? std::clamp((value_ - minValue) / span, 0.0f, 1.0f) : 0.0f;
}

// Returns true only if the stored value changed, which is what keeps SetValue from notifying
// listeners for nothing.
bool Slider::Assign(float value) {
    if (std::isnan(value)) {
        log().Error("slider " + gameObject().name() + ": value refused, not a number");
        return false;
    }
    // std::clamp is undefined when its low bound exceeds the high one, so the bounds are ordered
    // first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    value = std::clamp(value, lo, hi);
    // The default rounding mode takes halves to the even neighbour.
    if (wholeNumbers) value = std::nearbyint(value);
    if (value == value_) return false;
    value_ = value;
    return true;
}

void Slider::SetValue(float value) {
    if (!Assign(value)) return;
    // A listener may change the listeners (or this value) while being called.
    auto listeners = onValueChanged;
    // Every listener of this round gets the same number, even if an earlier one sets another.
    float now = value_;
    for (auto& listener : listeners)
        if (listener) listener(now);
}

void Slider::SetValueWithoutNotify(float value) { Assign(value); }

void Slider::Flip() { SetValue(value_ > (minValue + maxValue) / 2 ? minValue : maxValue); }

void Slider::FollowPointer(Vec2 screen) {
    const UIRect* r = gameObject().GetComponent<UIRect>();
    if (!r) return;
    Rect area = r->rect();
    if (!(area.w > 0)) return;
    float t = std::clamp((screen.x - area.x) / area.w, 0.0f, 1.0f);
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::Press(Vec2 screen) {
    if (!isSwitch()) FollowPointer(screen);
}

void Slider::Drag(Vec2 screen) {
    if (!isSwitch()) FollowPointer(screen);
}

void Slider::Release() {
    if (isSwitch()) Flip();
}

Control::ByName Slider::ClickByName() {
    if (!isSwitch()) return ByName::Unsupported;
    Flip();
    return ByName::Done;
}

bool Slider::Nudge(int direction) {
    if (isSwitch() || direction == 0) return false;
    float step = (maxValue - minValue) / 10;
    // Keeps small ranges movable: from 0 to 3 a tenth is 0.3, which rounds to 0 and is raised to
    // 1.
    if (wholeNumbers) step = std::max(1.0f, std::round(step));
    SetValue(value_ + (direction > 0 ? step : -step));
    return true;
}

Control::ByName Slider::SetValueByName(float value) {
    SetValue(value);
    return ByName::Done;
}

}  // namespace engine
