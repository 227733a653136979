#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GameFixture.h"
#include "engine/GameObject.h"
#include "engine/TextInput.h"
#include "engine/UI.h"
#include "game/hint/VLHint.h"
#include "game/shell/RateGame.h"
#include "game/shell/UIManager.h"
#include "support/Levels.h"

using gametest::GameTest;
using Velloren::RateGame;
using Velloren::UIManager;

namespace {

// The game played without a pointer: every screen reached, worked and closed by keys alone.
class AccessKeys : public GameTest {
protected:
    AccessKeys() { WriteLevel(0, testlevels::kOneMoveWin); }

    engine::UI& ui() { return world->Get<engine::UI>(); }
    std::string Focus() {
        engine::GameObject* o = ui().keyFocus();
        return o ? o->name() : "none";
    }
    // Presses Tab until the key focus is on `name`; false when a whole round never reaches it.
    bool TabTo(const std::string& name) {
        for (int i = 0; i < 40 && Focus() != name; ++i) Play("key TAB");
        return Focus() == name;
    }
    bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }
    int Stored(const char* key) { return world->store().GetInt(key, -99); }
    void StartFresh(std::initializer_list<std::pair<const char*, int>> stored = {}) {
        Stop();
        std::filesystem::remove(root / "data" / "store.db");
        Start({}, stored);
    }
};

}  // namespace

TEST_F(AccessKeys, TheSettingsAndTheRateUsScreenAreOpenedWorkedAndClosedByKeys) {
    Start();
    Play("wait 5.1");
    ASSERT_TRUE(TabTo("SettingsButton"));
    Play("key RETURN");
    ASSERT_TRUE(Shown(UIManager::Instance->settingsScreen));
    EXPECT_EQ(Focus(), "SoundSwitch") << "the focus goes into the panel, its first switch first";
    // Every switch is a stop, in the panel's order, and the way out comes last.
    std::vector<std::string> stops;
    for (int i = 0; i < 7; ++i) {
        stops.push_back(Focus());
        Play("key TAB");
    }
    EXPECT_EQ(stops, (std::vector<std::string>{"SoundSwitch", "VibrationSwitch", "ReducedMotionSwitch",
                                               "HighContrastSwitch", "LargeTextSwitch", "RateUsButton",
                                               "SettingsCloseButton"}));
    ASSERT_TRUE(TabTo("LargeTextSwitch"));
    Play("key RETURN");
    EXPECT_EQ(Stored("SettingsLargeText"), 1);
    EXPECT_FLOAT_EQ(ui().textScale(), 1.25f);
    Play("key SPACE");
    EXPECT_EQ(Stored("SettingsLargeText"), 0);

    // The rate-us screen over the settings: Escape closes it ("later") and then the settings.
    ASSERT_TRUE(TabTo("RateUsButton"));
    Play("key RETURN");
    ASSERT_TRUE(Shown(UIManager::Instance->rateUsScreen));
    EXPECT_EQ(Focus(), "RateUsRateButton");
    Play("key ESCAPE\nwait 0.6");
    EXPECT_FALSE(Shown(UIManager::Instance->rateUsScreen));
    EXPECT_EQ(Stored("RateLater"), 1);
    EXPECT_TRUE(Shown(UIManager::Instance->settingsScreen));
    EXPECT_EQ(Focus(), "RateUsButton") << "back where it was";
    Play("key ESCAPE\nwait 0.6");
    EXPECT_FALSE(Shown(UIManager::Instance->settingsScreen));
    EXPECT_EQ(Focus(), "SettingsButton");
    // With nothing to close, Escape ends the key focus: the board has the keys again.
    Play("key ESCAPE");
    EXPECT_EQ(Focus(), "none");

    // The hint button answers Return as a press: its note shows.
    ASSERT_TRUE(TabTo("HintButton"));
    Play("key RETURN\nwait 0.5");
    EXPECT_TRUE(Shown(Velloren::VLHint::Instance->note));
    Play("key ESCAPE");

    // A gamepad's Start opens the settings and closes them.
    Play("key MENU");
    EXPECT_TRUE(UIManager::Instance->screenIsOpen);
    Play("key MENU\nwait 0.6");
    EXPECT_FALSE(Shown(UIManager::Instance->settingsScreen));
}

TEST_F(AccessKeys, TheLevelSelectorScrollsAndClosesAndThePromptIsAnsweredByKeys) {
    Start();
    Play("wait 2.5");
    ASSERT_TRUE(TabTo("LevelSelectorButton"));
    Play("key RETURN");
    ASSERT_TRUE(Shown(UIManager::Instance->levelSelector));
    EXPECT_EQ(Focus(), "LevelSelectorCloseButton");
    Play("key RETURN\nwait 0.6");
    EXPECT_FALSE(Shown(UIManager::Instance->levelSelector));
    EXPECT_EQ(Focus(), "LevelSelectorButton");
    Play("key RETURN\nkey ESCAPE\nwait 0.6");
    EXPECT_FALSE(Shown(UIManager::Instance->levelSelector));

    // The prompt covers the board: an arrow shows the focus on its first button.
    StartFresh({{"LEVEL", 10}});
    Play("frames 1");
    ASSERT_TRUE(Shown(RateGame::Instance->rateAppCanvas));
    Play("key DOWN");
    EXPECT_EQ(Focus(), "RateButton");
    Play("key RIGHT\nkey RETURN");
    EXPECT_EQ(Stored("RateLater"), 1);
    EXPECT_FALSE(world->store().HasKey("AlreadyRated"));
    EXPECT_FALSE(Shown(RateGame::Instance->rateAppCanvas));

    StartFresh({{"LEVEL", 20}});
    Play("frames 1\nkey ESCAPE");
    EXPECT_EQ(Stored("RateLater"), 1);
    EXPECT_FALSE(Shown(RateGame::Instance->rateAppCanvas));
}

// The editor's panel and toolbar: a field reached by Tab takes typing, Return ends it, and the
// buttons work by Return.
TEST_F(AccessKeys, TheEditorIsWorkedByKeysAndTypingGoesToTheFieldWithTheFocus) {
    WriteLevel(1, R"({"Items":["2+3+0+3","5+3+1+0","2"]})");
    scene = "LevelEditor";
    Start();
    Play("frames 2");
    ASSERT_TRUE(TabTo("LevelInput"));
    Play("text 1\nkey RETURN");
    EXPECT_EQ(world->FindObject("LevelInput")->GetComponent<engine::TextInput>()->text, "1");
    ASSERT_TRUE(TabTo("OpenButton"));
    Play("key RETURN\nwait 2");
    out.str("");
    Play("dump");
    const std::string snapshot = out.str();
    // The panel went away with its button: the focus went on to the toolbar.
    EXPECT_NE(snapshot.find("\"focus\":{\"control\":\"ExportButton\"}"), std::string::npos) << snapshot;
    EXPECT_NE(snapshot.find("\"level\":1"), std::string::npos) << snapshot;
    // A question before an export of a board not proven winnable: Escape keeps editing.
    ASSERT_TRUE(TabTo("ExportButton"));
    Play("key RETURN");
    engine::GameObject* question = world->FindObject("ConfirmPanel");
    ASSERT_TRUE(question && question->activeInHierarchy());
    Play("key ESCAPE");
    EXPECT_FALSE(question->activeInHierarchy());
    EXPECT_NE(Focus(), "none") << "the question's Escape is the question's";
    // Every button of the toolbar is a stop of the focus.
    for (const char* name : {"UndoButton", "RedoButton", "ExportButton", "PlayButton", "SaveAsInput"})
        EXPECT_TRUE(TabTo(name)) << name;
}
