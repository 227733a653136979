#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/UI.h"
#include "engine/desktop/DesktopEvents.h"
#include "engine/desktop/FrameDriver.h"
#include "game/GameFixture.h"
#include "game/board/VLKeyPlay.h"
#include "game/shell/UIManager.h"
#include "support/Levels.h"

namespace {

// The game scene worked by a gamepad's events, through the window's own translation of them.
class GamepadPlay : public gametest::GameTest {
protected:
    GamepadPlay() { WriteLevel(0, testlevels::kOneMoveWin); }
    void Pad(Uint8 button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.which = 1;
        e.cbutton.button = button;
        e.cbutton.state = SDL_PRESSED;
        events->Handle(e);
        Frames(1);
    }
    std::string Focus() {
        engine::GameObject* o = world->Get<engine::UI>().keyFocus();
        return o ? o->name() : "none";
    }
    bool SettingsShown() {
        auto& s = Velloren::UIManager::Instance->settingsScreen;
        return s && s->activeInHierarchy();
    }
    Velloren::VLKeyPlay& keys() { return *world->FindComponent<Velloren::VLKeyPlay>(); }
    void Open() {
        Start();
        driver = std::make_unique<engine::FrameDriver>(*world);
        events = std::make_unique<engine::DesktopEvents>(*world, *driver);
    }

    std::unique_ptr<engine::FrameDriver> driver;
    std::unique_ptr<engine::DesktopEvents> events;
};

}  // namespace

TEST_F(GamepadPlay, ThePadPlaysTheBoardAndWorksTheSettingsAsTheKeysDo) {
    Open();
    Play("wait 2.5");
    // The pad's arrows and A play the board as the arrows and Enter do; B lets go.
    Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_TRUE(keys().focus());
    Pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(keys().grabbed());
    Frames(1);
    Pad(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(keys().grabbed());

    // Start opens the settings; the shoulders reach their switches, A flips one, B closes.
    Pad(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(SettingsShown());
    Pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(Focus(), "SoundSwitch");
    Pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    Pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(world->store().GetInt("SettingsVibrations", -1), 0);
    Pad(SDL_CONTROLLER_BUTTON_B);
    Play("wait 0.6");
    EXPECT_FALSE(SettingsShown());
    // The shoulders reach the game screen's buttons too, and A presses them.
    for (int i = 0; i < 10 && Focus() != "SettingsButton"; ++i) Pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    ASSERT_EQ(Focus(), "SettingsButton");
    Pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(SettingsShown());
}
