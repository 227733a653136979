#include <SDL.h>

#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/EngineFixture.h"
#include "engine/Input.h"
#include "engine/TextInput.h"
#include "engine/UI.h"
#include "engine/UIRect.h"
#include "engine/desktop/DesktopEvents.h"
#include "engine/desktop/FrameDriver.h"
#include "engine/desktop/ViewFit.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

void ExpectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID finger = 1, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

SDL_Event KeyDown(SDL_Keycode code, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

SDL_Event Text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    return e;
}

// A window of 540 x 960 points over the 1080 x 1920 virtual screen, with a button in the
// middle (virtual 440..640 x 910..1010) and a text field above it.
class DesktopEventsTest : public EngineTest {
protected:
    DesktopEventsTest() {
        Load([this](World& w) {
            auto& canvas = w.CreateObject({.name = "Canvas"});
            canvas.AddComponent<Canvas>();
            auto& button = w.CreateObject({.name = "Button", .parent = &canvas});
            auto& r = button.AddComponent<UIRect>();
            r.sizeDelta = {200, 100};
            button.AddComponent<Button>().onClick.push_back([this] { ++clicks; });
            auto& field = w.CreateObject({.name = "Field", .parent = &canvas});
            auto& fr = field.AddComponent<UIRect>();
            fr.anchoredPosition = {0, 400};
            fr.sizeDelta = {400, 100};
            field.AddComponent<TextInput>();
        });
        SetWindow(540, 960, 540, 960);
    }
    void SetWindow(int w, int h, int outputW, int outputH) {
        events.SetWindow(w, h, ViewFit::Fit(1080, 1920, outputW, outputH));
    }
    DesktopEvents::Action Send(const SDL_Event& e) { return events.Handle(e); }
    Input& input() { return world->Get<Input>(); }

    int clicks = 0;
    FrameDriver driver{*world};
    DesktopEvents events{*world, driver};
};

}  // namespace

TEST(ViewFit, LetterboxesThePortraitScreenAndMapsBothWays) {
    struct Case {
        int outputW, outputH;
        float scale, offsetX, offsetY;
    } cases[] = {
        {540, 960, 0.5f, 0, 0},         // the logical size
        {1080, 1920, 1, 0, 0},          // twice as dense
        {1600, 900, 0.46875f, 546, 0},  // landscape: bars left and right
        {540, 1200, 0.5f, 0, 120},      // taller: bars above and below
    };
    for (const Case& c : cases) {
        ViewFit f = ViewFit::Fit(1080, 1920, c.outputW, c.outputH);
        EXPECT_FLOAT_EQ(f.scale, c.scale) << c.outputW << "x" << c.outputH;
        EXPECT_FLOAT_EQ(f.offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(f.offsetY, c.offsetY);
        // The virtual origin is the bottom-left of the game area, y up.
        ExpectNear(f.ToOutput({0, 0}), {c.offsetX, c.offsetY + 1920 * c.scale});
        ExpectNear(f.ToOutput({1080, 1920}), {c.offsetX + 1080 * c.scale, c.offsetY});
        ExpectNear(f.ToVirtual(f.ToOutput({123, 456})), {123, 456});
    }
    EXPECT_EQ(ViewFit::Fit(1080, 1920, 0, 960).scale, 0);
    ExpectNear(ViewFit::Fit(1080, 1920, 0, 0).ToVirtual({5, 5}), {0, 0});
}

// The layout follows what the window shows, whatever SDL reports: a full screen the window
// manager refused leaves the window at its own size, inside an output of the display's.
TEST(ViewFit, FitsThePartOfTheOutputTheWindowShows) {
    struct Case {
        int outputW, outputH, reportedW, reportedH, shownW, shownH;
        int fitW, fitH;
    } cases[] = {
        {529, 942, 529, 942, 529, 942, 529, 942},        // as reported
        {1280, 1024, 1280, 1024, 529, 942, 529, 942},    // full screen refused
        {2560, 2048, 1280, 1024, 529, 942, 1058, 1884},  // the same on a doubled display
        {1280, 1024, 1280, 1024, 0, 0, 1280, 1024},      // no answer from the window system
        {800, 600, 800, 600, 1000, 900, 800, 600},       // never more than the output
    };
    for (const Case& c : cases) {
        ViewFit f =
            ViewFit::FitShown(1080, 1920, c.outputW, c.outputH, c.reportedW, c.reportedH, c.shownW, c.shownH);
        EXPECT_EQ(f.outputWidth, c.fitW) << c.shownW << "x" << c.shownH;
        EXPECT_EQ(f.outputHeight, c.fitH);
        Rect area = f.outputArea();
        EXPECT_LE(area.x + area.w, static_cast<float>(c.fitW) + 0.01f);
        EXPECT_LE(area.y + area.h, static_cast<float>(c.fitH) + 0.01f);
    }
}

TEST_F(DesktopEventsTest, ATouchAndTheMouseEventsMadeFromItClickOnce) {
    // The finger's whole tap first, then the mouse events SDL makes up from it: counted
    // twice, the button would be clicked twice.
    Send(Finger(SDL_FINGERDOWN, 0.5f, 0.5f));
    Send(Finger(SDL_FINGERUP, 0.5f, 0.5f));
    Send(MouseMotion(270, 480, SDL_TOUCH_MOUSEID));
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 480, SDL_TOUCH_MOUSEID));
    Send(MouseButton(SDL_MOUSEBUTTONUP, 270, 480, SDL_TOUCH_MOUSEID));
    Frame();
    Frame();
    EXPECT_EQ(clicks, 1);

    // The same tap in SDL's own order, the made-up mouse events first.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 480, SDL_TOUCH_MOUSEID));
    Send(Finger(SDL_FINGERDOWN, 0.5f, 0.5f));
    Frame();
    Send(MouseButton(SDL_MOUSEBUTTONUP, 270, 480, SDL_TOUCH_MOUSEID));
    Send(Finger(SDL_FINGERUP, 0.5f, 0.5f));
    Frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(DesktopEventsTest, MouseAndTouchLandOnTheVirtualScreen) {
    // A high-density window: 540 x 960 points drawn into 1080 x 1920 pixels.
    SetWindow(540, 960, 1080, 1920);
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 480));
    Frame();
    ExpectNear(input().pointerPosition(), {540, 960});
    EXPECT_TRUE(input().pointerHeld());
    Send(MouseMotion(135, 240));
    Frame();
    ExpectNear(input().pointerPosition(), {270, 1440});
    Send(MouseButton(SDL_MOUSEBUTTONUP, 270, 480));
    Frame();
    EXPECT_EQ(clicks, 1);

    // A landscape window: the game (0.46875 pixels a virtual pixel) starts 546 pixels in.
    SetWindow(1600, 900, 1600, 900);
    Send(Finger(SDL_FINGERDOWN, (546 + 540 * 0.46875f) / 1600, 0.25f));
    Frame();
    ExpectNear(input().pointerPosition(), {540, 1440});
    Send(Finger(SDL_FINGERUP, 0.5f, 0.25f));
    Frame();
}

TEST_F(DesktopEventsTest, OnlyTheFirstFingerOrTheLeftButtonIsThePointer) {
    Send(Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 1));
    Send(Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 2));
    Send(Finger(SDL_FINGERMOTION, 0.1f, 0.2f, 2));
    Frame();
    ExpectNear(input().pointerPosition(), {540, 960});
    // The second finger lifting ends nothing; the first one does.
    Send(Finger(SDL_FINGERUP, 0.1f, 0.2f, 2));
    Frame();
    EXPECT_TRUE(input().pointerHeld());
    Send(Finger(SDL_FINGERUP, 0.5f, 0.5f, 1));
    Frame();
    EXPECT_FALSE(input().pointerHeld());
    EXPECT_EQ(clicks, 1);

    // Right clicks, touches made up from the mouse and presses in the bars are no presses.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 480, 0, SDL_BUTTON_RIGHT));
    Send(Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 3, SDL_MOUSE_TOUCHID));
    SetWindow(1600, 900, 1600, 900);
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 450));
    Frame();
    EXPECT_FALSE(input().pointerHeld());
}

TEST_F(DesktopEventsTest, LosingFocusPausesGameTimeAndEndsTheDrag) {
    double t0 = world->time().time;
    ASSERT_TRUE(driver.Step(10.0));
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 480));
    ASSERT_TRUE(driver.Step(10.0 + driver.period()));
    EXPECT_TRUE(input().pointerHeld());
    double running = world->time().time;
    EXPECT_GT(running, t0);

    EXPECT_EQ(Send(Window(SDL_WINDOWEVENT_FOCUS_LOST)), DesktopEvents::Action::Redraw);
    EXPECT_TRUE(driver.paused());
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(driver.Step(11.0 + i));
    EXPECT_EQ(world->time().time, running);

    // A hundred seconds away count as one frame, and the drag the window never saw end is over.
    Send(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    ASSERT_TRUE(driver.Step(110.0));
    EXPECT_NEAR(world->time().time - running, driver.period(), 1e-6);
    EXPECT_FALSE(input().pointerHeld());
    EXPECT_TRUE(input().pointerReleasedThisFrame());

    // Hidden (minimised) pauses as well; with pausing switched off time goes on.
    Send(Window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_FALSE(driver.Step(111.0));
    Send(Window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(driver.Step(112.0));

    FrameDriver keepGoing(*world, false);
    DesktopEvents other(*world, keepGoing);
    other.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    double before = world->time().time;
    EXPECT_TRUE(keepGoing.Step(200.0));
    EXPECT_GT(world->time().time, before);
}

TEST_F(DesktopEventsTest, FramesFollowTheCapAndTheRealTimeBetweenThem) {
    world->time().targetFrameRate = 60;
    const double p = 1.0 / 60;
    ASSERT_TRUE(driver.Step(5.0));
    EXPECT_NEAR(driver.TimeToNextFrame(5.0), p, 1e-9);
    EXPECT_NEAR(driver.TimeToNextFrame(5.0 + p), 0, 1e-9);
    // Jitter within a tenth of a frame is one frame; a late frame is as long as it took.
    double t = world->time().time;
    driver.Step(5.0 + p * 1.05);
    EXPECT_NEAR(world->time().time - t, p, 1e-6);
    t = world->time().time;
    driver.Step(5.0 + p * 1.05 + 0.05);
    EXPECT_NEAR(world->time().time - t, 0.05, 1e-6);
    world->time().targetFrameRate = 30;
    EXPECT_NEAR(driver.period(), 1.0 / 30, 1e-9);
}

TEST_F(DesktopEventsTest, KeysGoToTheGameUnlessAFieldTakesTheTyping) {
    Send(KeyDown(SDLK_w));
    Send(KeyDown(SDLK_a, KMOD_NONE, 1));  // a held key's repeats are not presses
    Frame();
    EXPECT_TRUE(input().GetKeyDown(Key::W));
    EXPECT_FALSE(input().GetKeyDown(Key::A));

    UI& ui = world->Get<UI>();
    ui.Focus(world->FindObject("Field")->GetComponent<TextInput>());
    Send(KeyDown(SDLK_s));
    Send(Text("s2"));
    Send(KeyDown(SDLK_BACKSPACE));
    Send(KeyDown(SDLK_UP));
    Frame();
    EXPECT_FALSE(input().GetKeyDown(Key::S));
    EXPECT_FALSE(input().GetKeyDown(Key::Backspace));
    EXPECT_TRUE(input().GetKeyDown(Key::Up));
    EXPECT_EQ(world->FindObject("Field")->GetComponent<TextInput>()->text, "s");

    // Escape leaves the field first, then asks to quit.
    EXPECT_EQ(Send(KeyDown(SDLK_ESCAPE)), DesktopEvents::Action::None);
    EXPECT_EQ(ui.focused(), nullptr);
    EXPECT_EQ(Send(KeyDown(SDLK_ESCAPE)), DesktopEvents::Action::AskToQuit);
    // Escape claimed by the scene (a piece held by keys) is its key, until the claim lapses.
    input().ClaimEscape();
    EXPECT_EQ(Send(KeyDown(SDLK_ESCAPE)), DesktopEvents::Action::None);
    Frame();
    EXPECT_TRUE(input().GetKeyDown(Key::Escape));
    EXPECT_EQ(Send(KeyDown(SDLK_ESCAPE)), DesktopEvents::Action::AskToQuit);
    EXPECT_EQ(Send(KeyDown(SDLK_F11)), DesktopEvents::Action::ToggleFullscreen);
    EXPECT_EQ(Send(KeyDown(SDLK_RETURN, KMOD_LALT)), DesktopEvents::Action::ToggleFullscreen);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // A signal quits; closing the window asks, like Escape.
    EXPECT_EQ(Send(quit), DesktopEvents::Action::Quit);
    EXPECT_EQ(Send(Window(SDL_WINDOWEVENT_CLOSE)), DesktopEvents::Action::AskToQuit);
}

namespace {

SDL_Event PadButton(Uint8 button, SDL_JoystickID pad = 3) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = pad;
    e.cbutton.button = button;
    e.cbutton.state = SDL_PRESSED;
    return e;
}

SDL_Event PadAxis(Uint8 axis, Sint16 value, SDL_JoystickID pad = 3) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

SDL_Event PadDevice(Uint32 type, Sint32 which) {
    SDL_Event e{};
    e.type = type;
    e.cdevice.which = which;
    return e;
}

}  // namespace

// Controller events go through SDL's own queue to the window's translation, as a plugged-in
// pad's would, and work the interface as the keys they stand for.
TEST_F(DesktopEventsTest, AGamepadMovesTheFocusPressesLetsGoAndOpensTheMenuAsKeysDo) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    std::vector<DesktopEvents::Action> actions;
    auto pad = [&](const SDL_Event& sent) {
        SDL_Event copy = sent;
        ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
        actions.clear();
        for (SDL_Event e; SDL_PollEvent(&e);) actions.push_back(Send(e));
        Frame();
    };
    UI& ui = world->Get<UI>();
    auto focus = [&] { return ui.keyFocus() ? ui.keyFocus()->name() : std::string("none"); };
    // A pad plugged in that SDL cannot open, and one pulled out that was never seen: nothing.
    pad(PadDevice(SDL_CONTROLLERDEVICEADDED, 99));
    pad(PadDevice(SDL_CONTROLLERDEVICEREMOVED, 99));

    pad(PadButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER));  // Tab
    EXPECT_EQ(focus(), "Field");
    EXPECT_NE(ui.focused(), nullptr) << "a field reached takes typing";
    pad(PadButton(SDL_CONTROLLER_BUTTON_A));  // a pad cannot type: A ends the edit
    EXPECT_EQ(ui.focused(), nullptr);
    pad(PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    EXPECT_EQ(focus(), "Button");
    pad(PadButton(SDL_CONTROLLER_BUTTON_A));  // Return
    EXPECT_EQ(clicks, 1);

    // The stick counts once per push: held past the edge, it repeats nothing until it rests.
    pad(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 30000));
    EXPECT_TRUE(input().GetKeyDown(Key::Down)) << "nothing below: the arrow is the scene's";
    pad(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 12000));
    EXPECT_FALSE(input().GetKeyDown(Key::Down));
    pad(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0));
    pad(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -30000));
    EXPECT_EQ(focus(), "Field");

    // B is Escape: out of typing, then out of the key focus, and never a wish to quit.
    pad(PadButton(SDL_CONTROLLER_BUTTON_B));
    EXPECT_EQ(ui.focused(), nullptr);
    EXPECT_EQ(focus(), "Field");
    pad(PadButton(SDL_CONTROLLER_BUTTON_B));
    EXPECT_EQ(focus(), "none");
    pad(PadButton(SDL_CONTROLLER_BUTTON_B));
    EXPECT_EQ(actions, std::vector<DesktopEvents::Action>{DesktopEvents::Action::None});
    EXPECT_EQ(Send(KeyDown(SDLK_ESCAPE)), DesktopEvents::Action::AskToQuit) << "the keyboard's Escape may";

    pad(PadButton(SDL_CONTROLLER_BUTTON_START));
    EXPECT_TRUE(input().GetKeyDown(Key::Menu));
    pad(PadButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER));  // Shift+Tab, from none to the last
    EXPECT_EQ(focus(), "Button");
    pad(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -30000));
    EXPECT_TRUE(input().GetKeyDown(Key::Left));
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
