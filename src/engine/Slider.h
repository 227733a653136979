#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"

namespace engine {

// A value control between minValue and maxValue. A whole-number control from 0 to 1 is a
// switch: a click flips it. Any other is set from the pointer's x across its UIRect.
class Slider final : public Component {
public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    // Called with the new value, in order, each time the value changes.
    std::vector<std::function<void(float)>> onValueChanged;

    float value() const { return value_; }
    // The value's place between minValue and maxValue, 0..1.
    float normalizedValue() const;
    // Clamps to the range (rounded with wholeNumbers) and notifies the listeners only when
    // the value changes. A value that is not a number is refused with an error line.
    void SetValue(float value);
    // The same without notifying anyone.
    void SetValueWithoutNotify(float value);
    bool isSwitch() const { return wholeNumbers && minValue == 0 && maxValue == 1; }

private:
    // False when the value is refused.
    bool Assign(float value);

    float value_ = 0;
};

}  // namespace engine
