/*
 * Sorts SDL events into presses, moves, keys and text for the world's Input and UI, focus and
 * visibility changes for the FrameDriver, and an Action returned to the caller. Handle is the way
 * in and passes window, key and gamepad events to their own helpers. Mouse and finger share one
 * pointer: source_ says which of them holds the press, and the other is ignored until Up clears
 * it. Positions go through FromWindow, so SetWindow has to run before the first pointer event and
 * again whenever the window or the view changes.
 */
#include "engine/desktop/DesktopEvents.h"

#include <SDL.h>

#include <optional>

#include "engine/Input.h"
#include "engine/Key.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/desktop/FrameDriver.h"

namespace engine {

namespace {

// SDL keycodes name the key by the player's layout, not by its place on the keyboard. Codes not
// listed give nullopt, which HandleKey drops. F11 and Escape are missing because HandleKey deals
// with them before it asks here.
std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_a:
            return Key::A;
        case SDLK_d:
            return Key::D;
        case SDLK_s:
            return Key::S;
        case SDLK_w:
            return Key::W;
        case SDLK_r:
            return Key::R;
        case SDLK_h:
            return Key::H;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_z:
            return Key::Z;
        case SDLK_y:
            return Key::Y;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        default:
            return std::nullopt;
    }
}

// Keys that also type a character: while a text field has focus they only type.
bool Types(Key key) {
    return key == Key::A || key == Key::D || key == Key::S || key == Key::W || key == Key::R ||
           key == Key::H || key == Key::Space || key == Key::Z || key == Key::Y || key == Key::Delete;
}

// A stick past this far from the centre points that way; back inside the smaller one it is
// centred again, so a stick resting near the edge does not repeat.
constexpr int kStickPush = 16000;
constexpr int kStickRest = 8000;

// The previous direction decides which threshold counts. From the centre, 9000 gives 0, since it
// is below 16000; after a push to 17000 the same 9000 still gives 1, and only a value below 8000
// gives 0 again. A flick from one side to beyond the threshold on the other gives the opposite
// direction at once, without a 0 between.
int StickDirection(int value, int previous) {
    if (value >= kStickPush || (previous > 0 && value >= kStickRest)) return 1;
    if (value <= -kStickPush || (previous < 0 && value <= -kStickRest)) return -1;
    return 0;
}

}  // namespace

DesktopEvents::DesktopEvents(World& world, FrameDriver& driver) : world_(world), driver_(driver) {}

// A pad first known from an axis event has a null controller, so there is nothing to close for it.
DesktopEvents::~DesktopEvents() {
    for (const Pad& pad : pads_)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
}

void DesktopEvents::SetWindow(int widthPoints, int heightPoints, const ViewFit& view) {
    windowWidth_ = widthPoints;
    windowHeight_ = heightPoints;
    view_ = view;
}

// Goes from window points to output pixels, then lets the view map those to the virtual screen. In
// a window 540 points wide with 1080 output pixels the scale is 2, so x = 100 becomes 200 before
// ToVirtual. A size still at zero scales by 1 rather than dividing by zero.
Vec2 DesktopEvents::FromWindow(float x, float y) const {
    // On high-DPI screens a point is several output pixels.
    float sx =
        windowWidth_ > 0 ? static_cast<float>(view_.outputWidth) / static_cast<float>(windowWidth_) : 1;
    float sy =
        windowHeight_ > 0 ? static_cast<float>(view_.outputHeight) / static_cast<float>(windowHeight_) : 1;
    return view_.ToVirtual({x * sx, y * sy});
}

// Callers check first that no press is held. The position is kept in last_ so that ReleasePointer
// can end the press where the pointer was last known to be.
void DesktopEvents::Down(Vec2 p, Source source) {
    source_ = source;
    last_ = p;
    world_.Get<Input>().PointerDown(p);
}

void DesktopEvents::Move(Vec2 p) {
    last_ = p;
    world_.Get<Input>().PointerMove(p);
}

// The source is cleared before Input hears of the release, so a ReleasePointer that follows finds
// nothing held and cannot send a second one.
void DesktopEvents::Up(Vec2 p) {
    source_ = Source::None;
    last_ = p;
    world_.Get<Input>().PointerUp(p);
}

// Minimising can bring both a focus loss and a minimise event, each calling this; only the first
// sends a release. The button or finger coming up later is then ignored, because source_ is
// already None.
void DesktopEvents::ReleasePointer() {
    if (source_ != Source::None) Up(last_);
}

DesktopEvents::Action DesktopEvents::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return Action::Quit;
        case SDL_WINDOWEVENT:
            return HandleWindow(e);
        case SDL_APP_WILLENTERBACKGROUND:
            ReleasePointer();
            driver_.SetVisible(false);
            return Action::None;
        case SDL_APP_DIDENTERFOREGROUND:
            driver_.SetVisible(true);
            return Action::Redraw;
        // The mouse events SDL makes from touches carry SDL_TOUCH_MOUSEID: the finger events
        // already tell of them.
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return Action::None;
            // A press already held, by a finger for instance, keeps the pointer until it ends.
            if (source_ != Source::None) return Action::None;
            Vec2 p = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // The letterbox bars are not part of the game.
            if (view_.ContainsVirtual(p)) Down(p, Source::Mouse);
            return Action::None;
        }
        // Moves pass with no button held too, so the game can follow a hovering mouse. They are
        // not checked against the letterbox, so a drag goes on when it crosses onto the bars.
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || source_ == Source::Finger) return Action::None;
            Move(FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return Action::None;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return Action::None;
            // Only a press that was taken gets a release: one begun on the bars, or already ended
            // by ReleasePointer, has none to send.
            if (source_ == Source::Mouse)
                Up(FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return Action::None;
        // Likewise the touches SDL can make from the mouse carry SDL_MOUSE_TOUCHID.
        case SDL_FINGERDOWN: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || source_ != Source::None) return Action::None;
            // Finger positions come as fractions from 0 to 1, while FromWindow takes points: 0.5
            // across a window 540 points wide is 270.
            Vec2 p = FromWindow(e.tfinger.x * static_cast<float>(windowWidth_),
                                e.tfinger.y * static_cast<float>(windowHeight_));
            if (!view_.ContainsVirtual(p)) return Action::None;
            // Remembered so that the motion and lifting of further fingers are not mistaken for
            // this one's.
            finger_ = e.tfinger.fingerId;
            Down(p, Source::Finger);
            return Action::None;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || source_ != Source::Finger ||
                e.tfinger.fingerId != finger_)
                return Action::None;
            Vec2 p = FromWindow(e.tfinger.x * static_cast<float>(windowWidth_),
                                e.tfinger.y * static_cast<float>(windowHeight_));
            if (e.type == SDL_FINGERUP)
                Up(p);
            else
                Move(p);
            return Action::None;
        }
        case SDL_KEYDOWN:
            return HandleKey(e);
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is a device index here; the pad's events carry its instance id.
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) return Action::None;
            // The instance id stays the same while the pad is connected, so it is what pads_ is
            // searched by; the same pad can be announced more than once.
            const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            for (const Pad& p : pads_)
                if (p.id == id) {
                    SDL_GameControllerClose(pad);  // opened already: SDL counted it once more
                    return Action::None;
                }
            pads_.push_back({id, pad});
            return Action::None;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            // Here `which` is the instance id already, unlike in the added event. Erasing the
            // entry also forgets the stick's direction.
            std::erase_if(pads_, [id = e.cdevice.which](const Pad& p) {
                if (p.id != id) return false;
                SDL_GameControllerClose(p.controller);
                return true;
            });
            return Action::None;
        case SDL_CONTROLLERBUTTONDOWN:
            HandleControllerButton(e);
            return Action::None;
        case SDL_CONTROLLERAXISMOTION:
            HandleControllerAxis(e);
            return Action::None;
        case SDL_TEXTINPUT:
            // SDL sends typed text apart from the key press. HandleKey drops the character keys
            // while a field has focus, so a letter is typed here and does not also act as a game
            // key.
            if (UI* ui = world_.Find<UI>(); ui && ui->focused()) ui->TypeText(e.text.text);
            return Action::None;
        default:
            return Action::None;
    }
}

DesktopEvents::Action DesktopEvents::HandleWindow(const SDL_Event& e) {
    switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            return Action::AskToQuit;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            driver_.SetFocused(true);
            return Action::Redraw;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A drag the window never hears the end of must not stay held.
            ReleasePointer();
            driver_.SetFocused(false);
            return Action::Redraw;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            ReleasePointer();
            driver_.SetVisible(false);
            return Action::None;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            driver_.SetVisible(true);
            return Action::Redraw;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return Action::Redraw;
        default:
            return Action::None;
    }
}

// The order of the checks matters: window shortcuts, then Escape, then the keys a focused field
// takes, and only then the game's keys. Alt+Return has to come before the field's Return, or it
// would end the edit instead of switching full screen.
DesktopEvents::Action DesktopEvents::HandleKey(const SDL_Event& e) {
    const SDL_Keycode code = e.key.keysym.sym;
    const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    UI* ui = world_.Find<UI>();
    TextInput* field = ui ? ui->focused() : nullptr;
    if (code == SDLK_F11 || (alt && (code == SDLK_RETURN || code == SDLK_KP_ENTER))) {
        // A held key must not flip the window back and forth.
        return e.key.repeat ? Action::None : Action::ToggleFullscreen;
    }
    if (code == SDLK_ESCAPE) {
        // Otherwise one long press would leave the field, close what is open and go on to ask to
        // quit.
        if (e.key.repeat) return Action::None;
        // Escape leaves a text field first, then lets go, closes or leaves the key focus, and
        // asks to quit only from the game itself.
        return Escape() ? Action::None : Action::AskToQuit;
    }
    if (field && (code == SDLK_RETURN || code == SDLK_KP_ENTER)) {
        // Return finishes typing: the field loses the focus and ends its edit.
        if (!e.key.repeat) ui->Focus(nullptr);
        return Action::None;
    }
    // Repeats are let through here, so holding Backspace keeps deleting. With no field focused it
    // falls through to the game as an ordinary key, once per press.
    if (field && code == SDLK_BACKSPACE) {
        ui->Backspace();
        return Action::None;
    }
    std::optional<Key> key = KeyOf(code);
    // A held key reaches the game once. While typing, the arrows and Tab still get through, but
    // Ctrl+Z does not, since Z is a key that types.
    if (!key || e.key.repeat || (field && Types(*key))) return Action::None;
    // The flags combine, so Ctrl+Shift+Z carries both. Alt is not passed on.
    const unsigned modifiers = ((e.key.keysym.mod & KMOD_CTRL) ? kCtrl : kNoModifier) |
                               ((e.key.keysym.mod & KMOD_SHIFT) ? kShift : kNoModifier);
    world_.Get<Input>().KeyDown(*key, modifiers);
    return Action::None;
}

// Takes one step per call: with a field focused inside something that also claims Escape, the
// first call only ends the typing and the second reaches Input. On false the keyboard's caller
// asks to quit, while the gamepad's does nothing.
bool DesktopEvents::Escape() {
    UI* ui = world_.Find<UI>();
    if (ui && ui->focused()) {
        ui->Focus(nullptr);
        return true;
    }
    Input& input = world_.Get<Input>();
    if (input.escapeClaimed() || (ui && ui->keyFocus())) {
        input.KeyDown(Key::Escape);
        return true;
    }
    return false;
}

// Each button press becomes one KeyDown; button releases are not handled, so holding a button does
// not repeat.
void DesktopEvents::HandleControllerButton(const SDL_Event& e) {
    Input& input = world_.Get<Input>();
    switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            input.KeyDown(Key::Up);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            input.KeyDown(Key::Down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            input.KeyDown(Key::Left);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            input.KeyDown(Key::Right);
            break;
        case SDL_CONTROLLER_BUTTON_A:
            // A pad cannot type: A on a text field being typed into ends its edit, as Return.
            if (UI* ui = world_.Find<UI>(); ui && ui->focused())
                ui->Focus(nullptr);
            else
                input.KeyDown(Key::Return);
            break;
        case SDL_CONTROLLER_BUTTON_B:
            Escape();
            break;
        case SDL_CONTROLLER_BUTTON_Y:
            input.KeyDown(Key::H);
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            input.KeyDown(Key::Tab, kShift);
            break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            input.KeyDown(Key::Tab);
            break;
        case SDL_CONTROLLER_BUTTON_START:
            input.KeyDown(Key::Menu);
            break;
        default:
            break;
    }
}

// Sends a key only when an axis changes to a new direction. Values of 17000, 18000, 9000, 7000 and
// 17000 on the x axis give Right, nothing, nothing, nothing and Right again. The axes are tracked
// apart, so a diagonal push can send two keys.
void DesktopEvents::HandleControllerAxis(const SDL_Event& e) {
    const bool x = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
    if (!x && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    Pad* pad = nullptr;
    for (Pad& p : pads_)
        if (p.id == e.caxis.which) pad = &p;
    // A pad whose plugging in was not seen (events pushed by hand) still plays.
    if (!pad) pad = &pads_.emplace_back(Pad{e.caxis.which, nullptr});
    // The reference points into pads_, so it is taken only after a missing pad has been added,
    // which may move the vector's contents.
    int& now = x ? pad->stickX : pad->stickY;
    const int direction = StickDirection(e.caxis.value, now);
    if (direction == now) return;
    // Stored before the return below, so that coming back to the centre is remembered and the next
    // push counts.
    now = direction;
    if (direction == 0) return;
    // SDL's y axis points down, as the pad's down does.
    world_.Get<Input>().KeyDown(x ? (direction > 0 ? Key::Right : Key::Left)
                                  : (direction > 0 ? Key::Down : Key::Up));
}

}  // namespace engine
