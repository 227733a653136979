#include "engine/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

float Slider::normalizedValue() const {
    float span = maxValue - minValue;
    return span != 0 ? std::clamp((value_ - minValue) / span, 0.0f, 1.0f) : 0.0f;
}

bool Slider::Assign(float value) {
    if (std::isnan(value)) {
        log().Error("slider " + gameObject().name() + ": value refused, not a number");
        return false;
    }
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    value = std::clamp(value, lo, hi);
    if (wholeNumbers) value = std::round(value);
    if (value == value_) return false;
    value_ = value;
    return true;
}

void Slider::SetValue(float value) {
    if (!Assign(value)) return;
    // A listener may change the listeners (or this value) while being called.
    auto listeners = onValueChanged;
    float now = value_;
    for (auto& listener : listeners)
        if (listener) listener(now);
}

void Slider::SetValueWithoutNotify(float value) { Assign(value); }

}  // namespace engine
