/*
 * Works the screens around the board as a player would and checks what each control changes: the
 * settings switches, the rating prompt and screen, the level selector and the labels. A test
 * starts the game with chosen stored values, taps controls by name through script text, and then
 * reads the outcome from the store, the audio and haptics records, the analytics events and the
 * objects themselves. Many checks depend on game time, since overlays take half a second to close
 * and the rate-us screen does not open in the first five seconds. The last test does the same
 * through snapshots alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/Analytics.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Haptics.h"
#include "engine/Links.h"
#include "engine/UI.h"
#include "game/shell/LevelSelectorView.h"
#include "game/shell/RateGame.h"
#include "game/shell/UIManager.h"
#include "game/shell/VLSettings.h"
#include "game/shell/VLSwitchToggle.h"
#include "support/Levels.h"

using gametest::GameTest;
using nlohmann::json;
using Velloren::RateGame;
using Velloren::UIManager;
using Velloren::VLSettings;
using Velloren::VLSwitchToggle;

namespace {

// Slides a group of row 1 two columns: the row fills, clears, and the level is won.
const std::string kMove = "press 5 1\nmove 3 1\nframes 16\nrelease\n";
// ... and the next level is loaded.
const std::string kWinningMove = kMove + "wait 4\n";

// The level file is written in the constructor, so it is in place before a test calls Start. The
// accessors look their objects up at each call, because loading a scene builds new ones.
class ShellTest : public GameTest {
protected:
    ShellTest() { WriteLevel(0, testlevels::kOneMoveWin); }

    UIManager& ui() { return *UIManager::Instance; }
    float volume() { return world->Get<engine::Audio>().masterVolume(); }
    // The default of -99 is a value no test stores, so a missing key cannot pass for a stored 0 or
    // 1.
    int Stored(const char* key) { return world->store().GetInt(key, -99); }
    VLSwitchToggle& Switch(VLSettings::Setting setting) {
        for (auto* s : world->FindComponents<VLSwitchToggle>(true))
            if (s->setting == setting) return *s;
        // The method returns a reference and has no way to say "none", so a missing switch ends
        // the test with an exception.
        throw std::logic_error("no switch");
    }
    float Shows(VLSettings::Setting setting) { return Switch(setting).slider->value(); }
    // The variant of the setting's picture beside the switch: 1 is crossed out.
    int IconShows(VLSettings::Setting setting) { return Switch(setting).icon->sprite->symbol; }
    std::vector<std::string> DesignEvents() {
        std::vector<std::string> out;
        // Progression events carry a status such as "start" or "complete"; those without one are
        // the design events the switches send.
        for (auto& e : world->Get<engine::Analytics>().events())
            if (e.status.empty()) out.push_back(e.name);
        return out;
    }
    // Asks for the whole chain of parents, so a part that is on inside a hidden screen does not
    // count. An empty reference reads as not active.
    bool Active(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }
    bool PromptShown() { return Active(RateGame::Instance->rateAppCanvas); }
    // Lines of the log that hold `text`.
    int Logged(const std::string& text) {
        int n = 0;
        // Counts lines, not occurrences: a line that holds the text twice adds 1.
        for (auto& l : capture->lines()) n += l.text.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    // Starts over from a player's store with nothing in it.
    void StartFresh(std::initializer_list<std::pair<const char*, int>> stored = {}) {
        // The order matters: the game is stopped before its store file is removed, and the next
        // start begins with an empty store plus the given values. A file that does not exist is no
        // error.
        Stop();
        std::filesystem::remove(root / "data" / "store.db");
        Start({}, stored);
    }
};

}  // namespace

TEST_F(ShellTest, FirstRunStartsWithBothSettingsOnAndOpeningThemSendsNothing) {
    Start();
    Play("frames 1\ntap SettingsButton\n");
    EXPECT_TRUE(VLSettings::VibrationsEnabled);
    EXPECT_FLOAT_EQ(volume(), 1);
    EXPECT_EQ(Shows(VLSettings::Setting::SoundFX), 1);
    EXPECT_EQ(Shows(VLSettings::Setting::Vibrations), 1);
    EXPECT_TRUE(DesignEvents().empty()) << "showing the stored values is no flip";
    // The defaults apply without being written; the key stays absent until the player flips the
    // switch.
    EXPECT_FALSE(world->store().HasKey("SettingsSoundFx"));
}

TEST_F(ShellTest, StoredSoundOffStartsSilentAndTheSwitchBringsFullVolumeBack) {
    Start({}, {{"SettingsSoundFx", 0}});
    Play("frames 1\ntap SettingsButton\n");
    EXPECT_FLOAT_EQ(volume(), 0);
    EXPECT_EQ(Shows(VLSettings::Setting::SoundFX), 0);
    EXPECT_EQ(IconShows(VLSettings::Setting::SoundFX), 1) << "the speaker shows the sound off";
    // The icon reads -1 while its setting is on.
    EXPECT_EQ(IconShows(VLSettings::Setting::Vibrations), -1);
    Play("tap SoundSwitch\n");
    EXPECT_EQ(IconShows(VLSettings::Setting::SoundFX), -1);
    EXPECT_FLOAT_EQ(volume(), 1);
    EXPECT_EQ(Stored("SettingsSoundFx"), 1);
    EXPECT_EQ(DesignEvents(), std::vector<std::string>{"Sound_On"});

    // Any stored value but 0 reads as on, and on is full volume whatever was set before.
    for (int stored : {2, -1, 1}) {
        world->store().SetInt("SettingsSoundFx", stored);
        world->store().SetInt("SettingsVibrations", stored);
        // Volume and flag are first put to wrong values, so full volume and true afterwards can
        // only come from reading the store again as the scene loads.
        world->Get<engine::Audio>().SetMasterVolume(0.25f);
        VLSettings::VibrationsEnabled = false;
        Play("scene NewScene\nframes 1\ntap SettingsButton\n");
        EXPECT_FLOAT_EQ(volume(), 1) << stored;
        EXPECT_TRUE(VLSettings::VibrationsEnabled) << stored;
        EXPECT_EQ(Shows(VLSettings::Setting::SoundFX), 1) << stored;
        EXPECT_EQ(Shows(VLSettings::Setting::Vibrations), 1) << stored;
    }
}

TEST_F(ShellTest, VibrationsSwitchedOffSilenceEveryPulseAndLeaveTheSounds) {
    // Each run starts on an emptied store, so the level won in the first run does not change what
    // the second one plays.
    auto play = [&](std::initializer_list<std::pair<const char*, int>> stored) {
        StartFresh(stored);
        Play("wait 2.5\n" + kWinningMove);
        return std::make_pair(world->Get<engine::Haptics>().pulses().size(),
                              world->Get<engine::Audio>().plays().size());
    };
    auto [pulsesOn, soundsOn] = play({});
    // If the first run had no pulses, a count of zero in the second would prove nothing.
    ASSERT_GT(pulsesOn, 3u) << "the move pulses while vibrations are on";
    auto [pulsesOff, soundsOff] = play({{"SettingsVibrations", 0}});
    EXPECT_EQ(pulsesOff, 0u);
    EXPECT_EQ(soundsOff, soundsOn);

    // Flipped in the game: the flag, the store and the event follow the switch.
    StartFresh();
    // The settings screen is closed before the wait, since an open screen would take the drag and
    // the level would not be won.
    Play("frames 1\ntap SettingsButton\ntap VibrationSwitch\ntap SettingsCloseButton\nwait 2.5\n" +
         kWinningMove);
    EXPECT_FALSE(VLSettings::VibrationsEnabled);
    EXPECT_EQ(Stored("SettingsVibrations"), 0);
    EXPECT_TRUE(world->Get<engine::Haptics>().pulses().empty());
    // The same world goes on, so the events of both visits to the settings add up in the final
    // list.
    Play("scene NewScene\nframes 1\ntap SettingsButton\ntap VibrationSwitch\n");
    EXPECT_TRUE(VLSettings::VibrationsEnabled);
    EXPECT_EQ(Stored("SettingsVibrations"), 1);
    EXPECT_EQ(DesignEvents(), (std::vector<std::string>{"Vibration_Off", "Vibration_On"}));
}

// One rounded value decides the game, the store, the event and what the switch shows.
TEST_F(ShellTest, ASwitchValueIsRoundedOnceForEverythingItDecides) {
    Start();
    Play("frames 1\ntap SettingsButton\n");
    struct Case {
        float value;
        int on;
    };
    // A value of 0.5 falls to off, where rounding halves away from zero would give 1. Values
    // outside the range end at its limits: 1.5 is on and -3 is off. Starting from on, the cases
    // alternate off, on, off, on, off, so each one is a real flip with one event.
    for (Case c : {Case{0.5f, 0}, Case{0.7f, 1}, Case{0.2f, 0}, Case{1.5f, 1}, Case{-3, 0}}) {
        for (auto setting : {VLSettings::Setting::SoundFX, VLSettings::Setting::Vibrations}) {
            // Cleared for each flip, so that the list compared below holds this flip's event and
            // no other.
            world->Get<engine::Analytics>().ClearEvents();
            Switch(setting).Set(c.value);
            const bool sound = setting == VLSettings::Setting::SoundFX;
            EXPECT_EQ(Stored(VLSettings::KeyFor(setting)), c.on) << c.value;
            EXPECT_EQ(Shows(setting), static_cast<float>(c.on)) << c.value;
            EXPECT_EQ(IconShows(setting), c.on ? -1 : 1) << c.value;
            if (sound)
                EXPECT_FLOAT_EQ(volume(), static_cast<float>(c.on)) << c.value;
            else
                EXPECT_EQ(VLSettings::VibrationsEnabled, c.on == 1) << c.value;
            std::string event = std::string(sound ? "Sound_" : "Vibration_") + (c.on ? "On" : "Off");
            EXPECT_EQ(DesignEvents(), std::vector<std::string>{event}) << c.value;
        }
    }
    // slide on the runner goes through the control, whose whole numbers round the same way.
    Play("slide SoundSwitch 1\nslide SoundSwitch 0.5\n");
    // The last case left the sound off and the first slide turned it on, so the stored 0 comes
    // from 0.5 being rounded down.
    EXPECT_EQ(Stored("SettingsSoundFx"), 0);
}

TEST_F(ShellTest, AValueOrSettingOutsideTheSettingsIsAnErrorLineAndChangesNothing) {
    Start();
    Play("frames 1\ntap SettingsButton\n");
    world->Get<engine::Analytics>().ClearEvents();
    VLSwitchToggle& sound = Switch(VLSettings::Setting::SoundFX);
    // Not a number is neither on nor off, so it has to be refused before the store, the volume or
    // the events are touched.
    sound.Set(std::nanf(""));
    // From here no switch carries the sound setting, and the Switch helper would throw; the
    // reference was taken beforehand for that reason.
    sound.setting = static_cast<VLSettings::Setting>(7);
    EXPECT_NO_THROW(Play("tap SoundSwitch\n"));
    EXPECT_EQ(Logged("is none of the settings; nothing changed"), 1);
    EXPECT_EQ(Logged("not a number changes nothing"), 1);
    EXPECT_FALSE(world->store().HasKey("SettingsSoundFx"));
    EXPECT_FALSE(world->store().HasKey("SettingsVibrations"));
    EXPECT_FLOAT_EQ(volume(), 1);
    EXPECT_TRUE(DesignEvents().empty());
    // An unknown setting has no key, so callers must check for null before they use the result
    // with the store.
    EXPECT_EQ(VLSettings::KeyFor(static_cast<VLSettings::Setting>(7)), nullptr);
}

TEST_F(ShellTest, OverlaysCloseHalfASecondAfterTheCallAndAShowCancelsAClosing) {
    Start();
    Play("frames 1\ntap SettingsButton\n");
    engine::GameObject& settings = *ui().settingsScreen;
    EXPECT_TRUE(settings.activeInHierarchy());
    EXPECT_TRUE(ui().screenIsOpen);
    ui().HideSettingsScreen();
    // The flag and the object part ways while closing: screenIsOpen drops with the call, while the
    // object stays active for the outro.
    EXPECT_FALSE(ui().screenIsOpen) << "from the call on";
    EXPECT_EQ(settings.GetComponent<engine::Animator>()->currentState(), "SettingsOutro");
    // The two waits straddle the half second: still shown at 0.45 s, gone at 0.55 s.
    Play("wait 0.45\n");
    EXPECT_TRUE(settings.activeInHierarchy()) << "closing, still shown";
    Play("wait 0.1\n");
    EXPECT_FALSE(settings.activeInHierarchy());

    // Shown again while closing (from two hides): it stays open, opening again.
    ui().ShowLevelSelector();
    ui().HideLevelSelector();
    Play("wait 0.1\n");
    // Two closings are now pending, due 0.5 s and 0.6 s after the first hide. The show comes at
    // about 0.3 s and must cancel both, which the wait of one second that follows would reveal.
    ui().HideLevelSelector();
    Play("wait 0.2\n");
    ui().ShowLevelSelector();
    Play("wait 1\n");
    EXPECT_TRUE(ui().levelSelector->activeInHierarchy());
    EXPECT_TRUE(ui().screenIsOpen);
    EXPECT_EQ(ui().levelSelector->GetComponent<engine::Animator>()->currentState(), "Intro");
}

TEST_F(ShellTest, TheRateUsOverlayOpensOnlyAfterFiveSecondsAndEveryCloseStoresRateLater) {
    Start();
    Play("wait 3\n");
    // Three seconds into the game the call is refused; the same call at six seconds opens the
    // screen.
    ui().ShowRateUsScreen();
    EXPECT_FALSE(ui().screenIsOpen);
    EXPECT_FALSE(Active(ui().rateUsScreen));
    Play("wait 3\n");
    ui().ShowRateUsScreen();
    EXPECT_TRUE(ui().screenIsOpen);
    EXPECT_TRUE(Active(ui().rateUsScreen));
    // Closing must write 1 whether the store held 1 or 0 before.
    for (int before : {1, 0}) {
        world->store().SetInt("RateLater", before);
        Play("tap RateUsCloseButton\nwait 0.6\n");
        EXPECT_EQ(Stored("RateLater"), 1);
        EXPECT_FALSE(Active(ui().rateUsScreen));
        // Opened again for the next round, which it can be at once because the five seconds are
        // long over.
        ui().ShowRateUsScreen();
    }
}

TEST_F(ShellTest, PressesDoNotReachTheBoardWhileAnOverlayOrThePromptIsUp) {
    Start();
    Play("wait 2.5\ntap SettingsButton\n" + kWinningMove);
    EXPECT_FALSE(controller().gameIsWon) << "the settings screen took the drag";
    // All three groups of the level are still there, so the drag neither moved nor cleared
    // anything.
    EXPECT_EQ(LiveGroups(), 3);

    // Level 10 is one at which the rating prompt comes up by itself.
    Start({}, {{"LEVEL", 10}});
    Play("wait 2.5\n" + kWinningMove);
    ASSERT_TRUE(PromptShown());
    EXPECT_EQ(LiveGroups(), 3) << "the prompt took the drag";
    // The same drag wins once the prompt is away. The plain move with a short wait is used because
    // the longer one would run on into the next level, where gameIsWon no longer tells of this
    // win.
    Play("tap RateLaterButton\n" + kMove + "wait 1\n");
    EXPECT_TRUE(controller().gameIsWon) << "put away, the prompt lets the player go on";
}

TEST_F(ShellTest, ThePromptFollowsTheScheduleOnEveryBuild) {
    struct Case {
        int level, firstShowIndex;
        bool shown;
    };
    // The cases fit one rule: the prompt shows at every tenth level and at the level right after
    // firstShowIndex. With 20, level 21 shows it and 22 does not; with 4, level 5 shows it while 6
    // and 21 do not.
    for (Case c : {Case{1, 20, false}, Case{9, 20, false}, Case{10, 20, true}, Case{20, 20, true},
                   Case{21, 20, true}, Case{22, 20, false}, Case{30, 20, true}, Case{5, 4, true},
                   Case{6, 4, false}, Case{10, 4, true}, Case{20, 4, true}, Case{21, 4, false}}) {
        // Both answers are stored beforehand, and neither keeps the prompt from coming up on its
        // levels.
        Start({}, {{"LEVEL", c.level}, {"AlreadyRated", 1}, {"RateLater", 1}});
        // Set between the start and the first frame, as the prompt decides in that frame whether
        // to show.
        RateGame::Instance->firstShowIndex = c.firstShowIndex;
        Frames(1);
        EXPECT_EQ(PromptShown(), c.shown) << "level " << c.level << ", firstShowIndex " << c.firstShowIndex;
    }
    // Played again after a loss, the board is built again and so is the prompt.
    Play("tap RateLaterButton\nscene NewScene\nframes 1\n");
    // The store still says level 21. The index of 4 was set on the previous scene's object and
    // went with it, so the prompt comes up here although the last case had none.
    EXPECT_TRUE(PromptShown());
}

TEST_F(ShellTest, RatingStoresTheAnswerOpensTheStorePageAndPutsThePromptAway) {
    Start({}, {{"LEVEL", 10}});
    Play("frames 1\ntap RateButton\n");
    EXPECT_EQ(Stored("AlreadyRated"), 1);
    EXPECT_EQ(world->Get<engine::Links>().opened(),
              std::vector<std::string>{RateGame::Instance->android_URL});
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(RateGame::Instance->android_URL.rfind("https://", 0), 0u);
    EXPECT_FALSE(PromptShown());
    EXPECT_FALSE(world->store().HasKey("RateLater"));

    // Begins on an empty store, or the AlreadyRated written above would still be there for the
    // check below.
    StartFresh({{"LEVEL", 20}});
    Play("frames 1\ntap RateLaterButton\n");
    EXPECT_EQ(Stored("RateLater"), 1);
    EXPECT_FALSE(world->store().HasKey("AlreadyRated"));
    EXPECT_TRUE(world->Get<engine::Links>().opened().empty());
    EXPECT_FALSE(PromptShown());

    // The rate-us screen's own rate button rates and closes it.
    StartFresh();
    // The 5.1 s get past the time in which the rate-us screen refuses to open, and the final 0.6 s
    // cover the half second it takes to close.
    Play("wait 5.1\ntap SettingsButton\ntap RateUsButton\ntap RateUsRateButton\nwait 0.6\n");
    EXPECT_EQ(Stored("AlreadyRated"), 1);
    EXPECT_FALSE(world->store().HasKey("RateLater")) << "a rating is no wish to be asked later";
    EXPECT_EQ(world->Get<engine::Links>().opened().size(), 1u);
    EXPECT_FALSE(Active(ui().rateUsScreen));
    EXPECT_TRUE(Active(ui().settingsScreen)) << "back to the settings it was opened from";
}

TEST_F(ShellTest, TheLabelTheHintAndTheLevelSelectorShowTheLevel) {
    Start({}, {{"LEVEL", 7}});
    Frames(2);
    // Zero and negative numbers are shown as given; the label does not clamp them.
    for (int n : {0, 12, -3}) {
        ui().UpdateLevelLabel(n);
        EXPECT_EQ(ui().levelLabelText->text, "LEVEL " + std::to_string(n));
    }
    ui().UpdateLevelHint("<b>Go</b>");
    EXPECT_EQ(ui().levelHintText->text, "<b>Go</b>");
    EXPECT_FALSE(Active(ui().hintTick));
    EXPECT_EQ(ui().levelHintAnimator->currentState(), "Idle");

    Play("tap LevelSelectorButton\nframes 1\n");
    auto& view = *world->FindComponent<Velloren::LevelSelectorView>();
    // The page starts at level 1 here, so tile i stands for level i + 1: index 6 is the current
    // level 7, index 5 one already reached, index 7 one still locked.
    EXPECT_EQ(view.levelNumbers[6]->text, "<b>7</b>");
    EXPECT_EQ(view.levelTiles[6]->color, view.currentColor);
    EXPECT_EQ(view.levelTiles[5]->color, view.reachedColor);
    EXPECT_EQ(view.levelTiles[7]->color, view.lockedColor);
    // The latest page ends with the current level: 45 - 20 + 1 = 26, so twenty tiles show levels
    // 26 to 45.
    EXPECT_EQ(Velloren::LevelSelectorView::FirstShown(45, 20), 26);

    Play("tap LevelSelectorCloseButton\nwait 2.5\n" + kMove + "wait 1.5\n");
    EXPECT_TRUE(Active(ui().hintTick)) << "the win screen brings the tick";
    EXPECT_EQ(ui().levelHintAnimator->currentState(), "OnWin");

    // Every level reached can be seen: the keys and a drag scroll a row at a time, from the
    // first row to the latest page, and a tile pressed changes nothing.
    Start({}, {{"LEVEL", 45}, {"LEVELINDEX", 44}});
    Play("frames 1\ntap LevelSelectorButton\nframes 1\n");
    auto& pages = *world->FindComponent<Velloren::LevelSelectorView>();
    EXPECT_EQ(pages.firstShown(), 26);
    EXPECT_EQ(pages.levelNumbers[19]->text, "<b>45</b>");
    Play("key UP\nframes 1\n");
    // A key scrolls one row of five levels, from 26 to 21.
    EXPECT_EQ(pages.firstShown(), 21);
    EXPECT_EQ(pages.levelNumbers[0]->text, "<b>21</b>");
    // Four presses lead from 21 over 16, 11 and 6 to 1; the other four must have no effect.
    for (int i = 0; i < 8; ++i) Play("key UP\nframes 1\n");
    EXPECT_EQ(pages.firstShown(), 1) << "back to level 1 and no further";
    EXPECT_EQ(pages.levelNumbers[0]->text, "<b>1</b>");
    // Dragged up, later rows; down, earlier ones.
    Play("press 3 6\nframes 1\nmove 3 3\nframes 1\nrelease\nframes 1\n");
    const int dragged = pages.firstShown();
    EXPECT_GT(dragged, 1);
    // How far a drag scrolls is left open, but the page must begin with a full row, so its first
    // level is 1, 6, 11 and so on.
    EXPECT_EQ((dragged - 1) % 5, 0);
    Play("press 3 3\nframes 1\nmove 3 5\nframes 1\nrelease\nframes 1\n");
    EXPECT_LT(pages.firstShown(), dragged);
    // Going from 1 to 26 takes five presses at most, so eight also test the stop at the end.
    for (int i = 0; i < 8; ++i) Play("key DOWN\nframes 1\n");
    EXPECT_EQ(pages.firstShown(), 26) << "no further than the latest page";
    // Browsing the levels must leave the stored progress as it was.
    EXPECT_EQ(Stored("LEVEL"), 45);
    EXPECT_EQ(Stored("LEVELINDEX"), 44);
    Play("tap LevelSelectorCloseButton\nwait 0.6\n");
}

// Every named control, worked by a script, as a level designer or a test would.
TEST_F(ShellTest, AScriptTapsEveryNamedControlAndSeesItInTheSnapshot) {
    Start({}, {{"LEVEL", 10}});
    // The prompt is put away with "later" first, then the scene is loaded again to bring it back
    // for the rate button, so both answers are in the store by the second snapshot. The wait of 5
    // s lets the rate-us screen open.
    Play(
        "frames 1\ndump\ntap RateLaterButton\nscene NewScene\nframes 1\ntap RateButton\n"
        "tap SettingsButton\ntap SoundSwitch\ntap VibrationSwitch\ntap ReducedMotionSwitch\n"
        "tap HighContrastSwitch\ntap LargeTextSwitch\ndump\ntap SettingsCloseButton\n"
        "wait 0.6\ntap LevelSelectorButton\ndump\ntap LevelSelectorCloseButton\nwait 5\n"
        "tap SettingsButton\ntap RateUsButton\ndump\ntap RateUsCloseButton\nwait 0.6\ndump\n");
    std::vector<json> lines;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) lines.push_back(json::parse(l));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[0]["screens"]["rateApp"]);
    EXPECT_EQ(lines[0]["settings"]["sound"], 1) << "before its screen first shows: what it will show";

    const json& settings = lines[1];
    EXPECT_FALSE(settings["screens"]["rateApp"]);
    EXPECT_TRUE(settings["screens"]["settings"]);
    EXPECT_TRUE(settings["screens"]["screenIsOpen"]);
    // Each switch was tapped once: sound and vibrations went from on to off, the other three from
    // off to on.
    EXPECT_EQ(settings["settings"], (json{{"sound", 0.0},
                                          {"vibrations", 0.0},
                                          {"vibrationsEnabled", false},
                                          {"masterVolume", 0.0},
                                          {"reducedMotion", 1.0},
                                          {"highContrast", 1.0},
                                          {"largeText", 1.0}}));
    EXPECT_EQ(settings["store"]["RateLater"], 1);
    EXPECT_EQ(settings["store"]["AlreadyRated"], 1);
    EXPECT_EQ(settings["store"]["SettingsSoundFx"], 0);
    EXPECT_EQ(settings["store"]["SettingsVibrations"], 0);
    EXPECT_EQ(settings["links"], json::array({RateGame::Instance->android_URL}));
    std::vector<std::string> names;
    // The second snapshot lists the events since the first, among them any progression events of
    // the reload, which have a status and are passed over.
    for (auto& e : settings["events"])
        if (e["status"].is_null()) names.push_back(e["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Sound_Off", "Vibration_Off"}));

    EXPECT_FALSE(lines[2]["screens"]["settings"]);
    EXPECT_TRUE(lines[2]["screens"]["levelSelector"]);
    EXPECT_TRUE(lines[3]["screens"]["rateUs"]);
    EXPECT_TRUE(lines[3]["screens"]["settings"]) << "the rate-us screen opens over the settings";
    EXPECT_FALSE(lines[4]["screens"]["rateUs"]);
    EXPECT_FALSE(lines[4]["screens"]["screenIsOpen"]);
    EXPECT_FALSE(lines[4]["screens"]["hintTick"]);
    for (const json& l : lines)
        for (auto& entry : l["log"]) EXPECT_NE(entry["level"], "error") << entry["text"];
}
