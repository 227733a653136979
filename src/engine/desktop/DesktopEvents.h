#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/desktop/ViewFit.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class FrameDriver;
class World;

// Turns SDL events into the game's input: the left mouse button and the first finger on a
// touch screen become the primary pointer (in the game's virtual screen pixels), keys become
// engine keys, typed text goes to the focused text field, and focus and visibility changes
// go to the frame driver. Touch and the mouse events SDL makes up from it count once.
// Gamepads (SDL's game controller interface, opened as they are plugged in) play as keys: the
// pad and the left stick are the arrows, A is Return, B is Escape (it lets go or closes, and
// never asks to quit), Y is H (a hint), the shoulders are Shift+Tab and Tab, Start is Menu.
class DesktopEvents {
public:
    // What the window should do after an event. AskToQuit is the player's wish to leave
    // (closing the window, Escape), which the game may answer first; Quit is the process being
    // asked to stop, which it may not.
    enum class Action { None, Quit, AskToQuit, ToggleFullscreen, Redraw };

    DesktopEvents(World& world, FrameDriver& driver);
    ~DesktopEvents();
    DesktopEvents(const DesktopEvents&) = delete;
    DesktopEvents& operator=(const DesktopEvents&) = delete;

    // The window's size in screen points and where the game sits in its output pixels.
    void SetWindow(int widthPoints, int heightPoints, const ViewFit& view);
    // Applies one event to the game and says what the window should do about it.
    Action Handle(const SDL_Event& event);
    // Ends a press in progress (the window lost the pointer).
    void ReleasePointer();

private:
    enum class Source { None, Mouse, Finger };

    Vec2 FromWindow(float x, float y) const;
    Action HandleWindow(const SDL_Event& event);
    Action HandleKey(const SDL_Event& event);
    void HandleControllerButton(const SDL_Event& event);
    void HandleControllerAxis(const SDL_Event& event);
    // Escape from the keyboard or a gamepad's B: out of typing first, then to whatever the
    // scene or the key focus does with it; false when nothing takes it.
    bool Escape();
    void Down(Vec2 p, Source source);
    void Move(Vec2 p);
    void Up(Vec2 p);

    World& world_;
    FrameDriver& driver_;
    int windowWidth_ = 0, windowHeight_ = 0;
    ViewFit view_;
    Source source_ = Source::None;
    int64_t finger_ = 0;
    Vec2 last_{};
    // Opened gamepads, by the joystick instance id their events carry.
    struct Pad {
        int32_t id;
        _SDL_GameController* controller;
        // Where each stick axis points now (-1, 0, 1), so a push counts once.
        int stickX = 0, stickY = 0;
    };
    std::vector<Pad> pads_;
};

}  // namespace engine
