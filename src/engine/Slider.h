#pragma once

#include <functional>
#include <vector>

#include "engine/Control.h"

namespace engine {

// A value control between minValue and maxValue. Its kind, set by the scene, says how a
// player works it: a continuous slider follows the pointer's x across its UIRect; a switch
// flips between its two ends when clicked.
class Slider final : public Control {
public:
    enum class Kind { Continuous, Switch };

    Kind kind = Kind::Continuous;
    float minValue = 0, maxValue = 1;
    // Values are rounded to whole numbers, halves to the even neighbour (0.5 to 0, 1.5 to 2).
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
    bool isSwitch() const { return kind == Kind::Switch; }
    // A switch's click: to minValue from the upper half of the range, else to maxValue.
    void Flip();

    void Press(Vec2 screen) override;
    void Drag(Vec2 screen) override;
    void Release() override;
    ByName ClickByName() override;
    ByName SetValueByName(float value) override;
    bool Focusable() const override { return true; }
    // A continuous slider steps a tenth of its range (a whole number at least, with
    // wholeNumbers); a switch has no use for Left and Right.
    bool Nudge(int direction) override;

private:
    // False when the value is refused.
    bool Assign(float value);
    // A continuous slider takes the value under the pointer.
    void FollowPointer(Vec2 screen);

    float value_ = 0;
};

}  // namespace engine
