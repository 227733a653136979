#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ScreenPointerHandler.h"
#include "engine/Service.h"

namespace engine {

class Canvas;
class GameObject;
class TextInput;

// The screen-space interface: it re-lays out canvases when the screen size changes, takes
// presses on its controls (engine::Control: Buttons, Sliders, TextInputs, Images with
// raycastTarget) before world objects do and hands each control on the pressed object the
// press, the drag and the release over the same object, focuses TextInputs, works out once
// per frame which control looks pressed and which hovered, and lets scripts and tests work
// the controls by object name.
class UI final : public Service, public ScreenPointerHandler {
public:
    // Registers itself as the Input service's screen handler.
    explicit UI(World& world);
    ~UI() override;

    // Active, enabled canvases in draw order: lowest sortingOrder first; of equal orders,
    // the one made first.
    std::vector<Canvas*> CanvasesInOrder() const;
    // The topmost control under a screen point: the canvas with the highest order first,
    // within a canvas later siblings and children over earlier ones. nullptr when none.
    GameObject* ControlAt(Vec2 screen) const;
    // Places every canvas and rect again from its anchors.
    void LayoutAll();
    // The same for the canvases and rects of one object and everything under it.
    static void PlaceTree(GameObject& object);

    // The field that typed text goes to; nullptr when none (or it went inactive).
    TextInput* focused() const;
    // The control the held pointer was pressed on; nullptr when none is held.
    GameObject* pressed() const { return pressed_.get(); }
    // As of the end of the last frame: the pressed control while the held pointer is over it
    // still (a release would click it), and the topmost control under the pointer while it
    // is not held.
    // Worked out on the first ask after a frame: only a drawn frame asks, and a hit test of
    // every canvas each frame was a tenth of headless play.
    GameObject* held() const {
        WorkOutLooks();
        return held_.get();
    }
    GameObject* hovered() const {
        WorkOutLooks();
        return hovered_.get();
    }
    // Moves typing to `field` (nullptr: to none); the field that loses the focus ends its edit.
    void Focus(TextInput* field);
    // Typing into the focused field; nothing happens with none.
    void TypeText(std::string_view text);
    void Backspace();

    // The key focus: the control that Tab (Shift+Tab back), the arrows and a gamepad move
    // over and Return or Space works as a click would; nullptr while none has it, and the
    // scene's own keys (a board played by keys) have them. Only the keys set it: a press of the
    // pointer ends it. Each pointer phase the interface reads this frame's keys and takes out
    // those it acted on:
    // - Tab and Shift+Tab step through FocusOrder() and, past its ends, to none;
    // - an arrow moves to the nearest reachable control that way (Left and Right first nudge
    //   a control that has a use for them); one that finds none is left to the scene;
    // - Return or Space works the focused control; on a text field it starts typing, and
    //   while typing, Return ends the edit;
    // - Escape, unless the scene claimed it, ends the key focus;
    // - with no key focus, an arrow, Return or Space the scene did not claim shows it on the
    //   first control.
    // A focus that goes hidden or covered (an overlay opened over it) moves back to the control
    // it last came from if that is reachable again, else to the first of FocusOrder(); one
    // whose object is gone ends.
    GameObject* keyFocus() const;
    // Moves the key focus to a control's object (nullptr: to none); a text field gets the
    // typing too.
    void SetKeyFocus(GameObject* control);
    // The controls the key focus can reach now, in its order: active, focusable, on screen and
    // topmost at their centre, so an overlay's shade hides what lies behind it. Sorted by
    // focusOrder, then in reading order: rows from the top, each row from the left.
    std::vector<GameObject*> FocusOrder() const;

    // Every label is drawn this many times the size it was laid out at (1: as laid out), for
    // players who need larger text. Kept across scene loads; a value outside 0.5..3 is taken
    // as the nearest in range, and one that is no number as 1.
    void SetTextScale(float scale);
    float textScale() const { return textScale_; }

    // For scripts and tests; each returns false, with an error line, when no active control
    // of that kind is on an object of that name.
    // Clicks a Button, flips a switch (Slider) or focuses a TextInput: the first control on
    // the first object of that name that can be clicked.
    bool Click(std::string_view objectName);
    // Sets a Slider's value, notifying its listeners when it changes.
    bool SetSliderValue(std::string_view objectName, float value);
    // Focuses a TextInput and replaces its text, as a player who clears the field and types.
    bool TypeInto(std::string_view objectName, std::string text);
    // The first active object of that name with a control that takes presses; nullptr when none.
    GameObject* FindControl(std::string_view objectName) const;

    bool OnScreenPointerDown(Vec2 screen) override;
    void OnScreenPointerMove(Vec2 screen, bool held) override;
    void OnScreenPointerUp(Vec2 screen) override;

    void OnPointerPhase() override;
    void OnLateFrame() override;

private:
    // Lays out again when the screen size has changed since the last look.
    void CheckScreen();
    bool Reachable(const GameObject& o) const;
    void KeepFocusReachable();
    void HandleKeys();
    // Tab's step: +1 forward, -1 back, with one stop past the ends for none.
    void StepFocus(int step);
    // The nearest reachable control from the focus in a screen direction; false for none.
    bool MoveFocusToward(Vec2 direction);
    std::vector<GameObject*> NamedObjects(std::string_view name) const;
    // The pressed and hovered looks, from where the pointer is now, once per frame.
    void WorkOutLooks() const;

    Ref<GameObject> pressed_;
    mutable Ref<GameObject> held_;
    mutable Ref<GameObject> hovered_;
    mutable bool looksStale_ = true;
    Ref<TextInput> focused_;
    Ref<GameObject> keyFocus_;
    // Whether the key focus is on, so a focus whose object went away is noticed.
    bool keyFocusOn_ = false;
    // Controls the focus was moved off by an overlay covering them, the latest last.
    std::vector<Ref<GameObject>> returnTo_;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    float textScale_ = 1;
};

}  // namespace engine
