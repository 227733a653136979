#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/Key.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ScreenPointerHandler.h"
#include "engine/Service.h"

namespace engine {

// The primary pointer and the keyboard. Events are injected between frames (by the front
// end, the script runner or a test) and latched at the start of the next frame's pointer
// phase, which also delivers the per-object pointer handlers before the per-frame steps.
class Input final : public Service {
public:
    explicit Input(World& world) : Service(world) {}

    // Injection. Screen points are pixels, origin bottom-left, y up.
    void PointerDown(Vec2 screen);
    void PointerMove(Vec2 screen);
    void PointerUp(Vec2 screen);
    void KeyDown(Key key, unsigned modifiers = kNoModifier);

    // State of the current frame.
    bool pointerHeld() const { return held_; }
    bool pointerPressedThisFrame() const { return pressed_; }
    bool pointerReleasedThisFrame() const { return released_; }
    Vec2 pointerPosition() const { return position_; }
    // Whether the pointer was ever seen, so pointerPosition() means something.
    bool pointerSeen() const { return hasPosition_; }
    // Whether `key` went down this frame with exactly `modifiers` (KeyModifier bits) held.
    bool GetKeyDown(Key key, unsigned modifiers = kNoModifier) const;
    // The object the held pointer was pressed on; none once destroyed.
    GameObject* pressedObject() const { return pressedObject_.get(); }

    // Escape taken by the scene for this frame (a held piece to let go): the front end then
    // delivers it as a key rather than asking to quit. Cleared at each pointer phase, so a
    // claim lasts only while something renews it every frame.
    void ClaimEscape() { escapeClaimed_ = true; }
    bool escapeClaimed() const { return escapeClaimed_; }
    // The arrows, Return and Space taken by the scene for this frame (a board played by keys):
    // the interface then leaves them to it while no control has the key focus. Cleared like
    // the Escape claim.
    void ClaimKeyPlay() { keyPlayClaimed_ = true; }
    // The claims as they stood at the end of the frame before this one's pointer phase, for
    // whatever reads the keys in that phase (the interface).
    bool escapeClaimedBefore() const { return escapeClaimedBefore_; }
    bool keyPlayClaimedBefore() const { return keyPlayClaimedBefore_; }
    // Takes every press of `key` out of this frame's keys, so nothing after sees it: what the
    // interface does with the keys it acts on.
    void ConsumeKey(Key key);

    // Screen-space interface that sees presses first (non-owning; nullptr to remove).
    void SetScreenHandler(ScreenPointerHandler* handler) { screenHandler_ = handler; }

    void OnPointerPhase() override;

private:
    enum class EventKind { Down, Move, Up };
    struct PointerEvent {
        EventKind kind;
        Vec2 position;
    };

    void BeginPress(Vec2 screen);
    void EndPress(Vec2 screen);
    void UpdateHover(Vec2 screen);
    // The object whose pointer collider lies under a screen point, through the main camera.
    GameObject* ObjectAt(Vec2 screen) const;

    std::vector<PointerEvent> pendingPointer_;
    std::vector<KeyPress> pendingKeys_;
    std::vector<KeyPress> keysDown_;
    bool down_ = false;  // button state after the events applied so far
    bool held_ = false;
    bool pressed_ = false;
    bool released_ = false;
    Vec2 position_{};
    bool hasPosition_ = false;  // no hover test before the pointer was ever seen
    ScreenPointerHandler* screenHandler_ = nullptr;
    bool escapeClaimed_ = false;
    bool keyPlayClaimed_ = false;
    bool escapeClaimedBefore_ = false;
    bool keyPlayClaimedBefore_ = false;
    bool screenOwnsPress_ = false;
    Ref<GameObject> pressedObject_;
    Ref<GameObject> hoverObject_;
};

}  // namespace engine
