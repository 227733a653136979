#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A screen-space control: the one face every kind (Button, Slider, TextInput, Image) shows
// the UI. The UI hit-tests objects; every active control on the object a press lands on
// hears the press, the drag and the release, and each kind answers in its own way.
class Control : public Component {
public:
    // What came of working a control by name (scripts, tests).
    enum class ByName {
        Unsupported,  // this kind has no such action: the UI asks the next control
        Done,
        Refused,  // the control wrote an error line saying why
    };

    // Where the control comes in the key focus's order: lower first; of equal orders, in
    // reading order (rows from the top, each from the left).
    int focusOrder = 0;

    Control* AsControl() final { return this; }

    // Whether the key focus (Tab, the arrows, a gamepad) stops on this control; Return or
    // Space then works it as a click by name would.
    virtual bool Focusable() const { return false; }
    // Left or Right (`direction` -1 or 1) on the focused control; false when it has no use
    // for them, so they move the focus instead.
    virtual bool Nudge(int /*direction*/) { return false; }

    // Whether a press on this control's rect stops here, so nothing beneath gets it.
    virtual bool TakesPresses() const { return true; }
    // The pointer went down on this control's object, at a screen point.
    virtual void Press(Vec2 /*screen*/) {}
    // The held pointer, pressed on this control's object, moved to a screen point.
    virtual void Drag(Vec2 /*screen*/) {}
    // The pointer pressed here went up over the same object: the player's click.
    virtual void Release() {}
    // A click by name: what a player's click does, without the pointer.
    virtual ByName ClickByName() { return ByName::Unsupported; }
    // Sets the control's value by name; controls that hold no value are Unsupported.
    virtual ByName SetValueByName(float /*value*/) { return ByName::Unsupported; }

    // The look of the current frame, worked out once per frame by the UI. Pressed: the held
    // pointer went down on this object and is over it still, so a release now would click.
    bool pressed() const;
    // The pointer, not held, is over this object and nothing that takes presses lies on top.
    bool hovered() const;
};

}  // namespace engine
