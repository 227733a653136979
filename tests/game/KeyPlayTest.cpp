#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ShippedGameFixture.h"
#include "engine/Input.h"
#include "game/board/VLKeyPlay.h"
#include "game/hazard/VLWaterLevel.h"
#include "game/pieces/VLBlockGroup.h"

using gametest::ShippedGameTest;
using namespace Velloren;

class KeyPlay : public ShippedGameTest {
protected:
    VLKeyPlay& keys() { return *world->FindComponent<VLKeyPlay>(); }
    void Key(const std::string& name) { Play("key " + name); }

    // Moves the focus by keys onto the group of `row` that covers `column`; false when the
    // keys never reach it.
    bool FocusOn(int row, int column) {
        VLBlockGroup* target = nullptr;
        for (auto& g : grid().rows[row].blockGroups) {
            int left = VLKeyPlay::ColumnOf(*g);
            if (g && left <= column && column < left + static_cast<int>(g->blocks.size())) target = g.get();
        }
        if (!target) return false;
        for (int i = 0; i < 40 && keys().focus().get() != target; ++i) {
            VLBlockGroup* f = keys().focus().get();
            if (!f)
                Key("DOWN");
            else if (f->rowIndex != row)
                Key(f->rowIndex < row ? "S" : "W");
            else
                Key(VLKeyPlay::ColumnOf(*f) < VLKeyPlay::ColumnOf(*target) ? "D" : "A");
        }
        return keys().focus().get() == target;
    }

    // Plays a shipped mouse script by keys: each press, move and release becomes the focus
    // brought to the pressed group, a grab, a key a column and the release; every other
    // line is played as it stands.
    void PlayByKeys(const std::string& text) {
        std::istringstream in(text);
        std::string pending;
        int pressRow = 0;
        int pressColumn = 0;
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string word;
            words >> word;
            if (word == "press") {
                words >> pressColumn >> pressRow;
                ASSERT_TRUE(FocusOn(pressRow, pressColumn)) << line;
                Key("SPACE");
                ASSERT_TRUE(keys().grabbed()) << line;
            } else if (word == "move") {
                int to = 0;
                words >> to;
                int slides = to - VLKeyPlay::ColumnOf(*keys().focus());
                for (int i = 0; i < std::abs(slides); ++i) Key(slides > 0 ? "RIGHT" : "LEFT");
            } else if (word == "release") {
                Key("RETURN");
            } else {
                Play(line);
            }
        }
    }
};

// The same level ends the same by keys as by the pointer: a move by keys goes through the
// drag's own slide and release, so it pays, scores and floods alike.
TEST_F(KeyPlay, ShippedLevelsWonByKeysEndAsTheirMouseScripts) {
    for (int i = 0; i <= 12; ++i) {
        SCOPED_TRACE("Level" + std::to_string(i));
        std::string text = WinScript(i);
        ASSERT_FALSE(text.empty());
        StartShipped();
        out.str("");
        Play(text);
        nlohmann::json byMouse = LastSnapshot();
        Stop();
        std::filesystem::remove(root / "data" / "store.db");

        StartShipped();
        out.str("");
        PlayByKeys(text);
        if (HasFatalFailure()) return;
        nlohmann::json byKeys = LastSnapshot();
        EXPECT_TRUE(byKeys["won"].get<bool>());
        for (const char* field : {"won", "coins", "store", "rows", "streak"})
            EXPECT_EQ(byKeys[field], byMouse[field]) << field;
        Stop();
        std::filesystem::remove(root / "data" / "store.db");
    }
}

// Level file 1: row 0 holds groups at columns 0 and 4, row 1 at 0 and 4, row 2 at 5 and 7.
TEST_F(KeyPlay, FocusMovesBetweenGroupsAndRowsAndIsDrawnOverTheFocusedGroup) {
    StartShipped();
    Play("level 1\nframes 105");
    EXPECT_TRUE(Snapshot()["focus"].is_null()) << "no focus before the first key";
    EXPECT_FALSE(keys().marker->enabled());
    struct Step {
        const char* key;
        int row;
        int x;
    };
    // The first key only shows the focus; a key past the edge keeps it; a row's nearest
    // group in column is taken, the left one of two as near.
    for (Step s : {Step{"DOWN", 0, 0}, Step{"LEFT", 0, 0}, Step{"RIGHT", 0, 4}, Step{"D", 0, 4},
                   Step{"S", 1, 4}, Step{"DOWN", 2, 5}, Step{"DOWN", 2, 5}, Step{"RIGHT", 2, 7},
                   Step{"UP", 1, 4}, Step{"A", 1, 0}, Step{"W", 0, 0}}) {
        SCOPED_TRACE(s.key);
        Key(s.key);
        nlohmann::json j = Snapshot();
        EXPECT_EQ(j["focus"], (nlohmann::json{{"row", s.row}, {"x", s.x}}));
        EXPECT_FALSE(j["grabbed"].get<bool>());
    }
    // The settings screen covers the board: the arrows leave it alone and reach the panel's
    // controls, and one focus is drawn at a time.
    Play("tap SettingsButton\nkey RIGHT");
    EXPECT_EQ(Snapshot()["focus"], (nlohmann::json{{"control", "SoundSwitch"}}));
    EXPECT_EQ(VLKeyPlay::ColumnOf(*keys().focus()), 0);
    EXPECT_FALSE(keys().marker->enabled());
    EXPECT_FALSE(keys().grabbed());
    Play("tap SettingsCloseButton\nwait 0.6\nkey RIGHT");
    EXPECT_EQ(Snapshot()["focus"], (nlohmann::json{{"row", 0}, {"x", 4}}));

    EXPECT_TRUE(keys().marker->enabled());
    engine::Vec3 ring = keys().marker->gameObject().position();
    engine::Vec3 group = keys().focus()->gameObject().position();
    EXPECT_NEAR(ring.y, group.y, 1e-4);
    EXPECT_LT(ring.x, group.x) << "the ring starts left of the leftmost block";
}

TEST_F(KeyPlay, EscapeLetsGoWithoutAMoveUnlessTheGroupSlid) {
    StartShipped();
    Play("level 1\nframes 105\nkey DOWN\nkey RIGHT\nkey SPACE");
    nlohmann::json held = Snapshot();
    EXPECT_TRUE(held["grabbed"].get<bool>());
    EXPECT_EQ(held["selected"]["x"], 4);
    // While a group is held the window delivers Escape to it rather than asking to quit,
    // and the arrows slide rather than move the focus.
    EXPECT_TRUE(world->Get<engine::Input>().escapeClaimed());
    float water = VLWaterLevel::Instance->waterLevel;
    Key("ESCAPE");
    nlohmann::json dropped = Snapshot();
    EXPECT_FALSE(dropped["grabbed"].get<bool>());
    EXPECT_TRUE(dropped["selected"].is_null());
    EXPECT_FALSE(dropped["resolving"].get<bool>());
    EXPECT_EQ(VLWaterLevel::Instance->waterLevel, water) << "no move was made";
    Frames(1);
    EXPECT_FALSE(world->Get<engine::Input>().escapeClaimed()) << "nothing held, Escape quits again";

    Play("key SPACE\nkey LEFT\nkey DOWN\nframes 6");
    EXPECT_EQ(Snapshot()["focus"], (nlohmann::json{{"row", 0}, {"x", 3}}));
    Key("ESCAPE");
    nlohmann::json slid = Snapshot();
    EXPECT_FALSE(slid["grabbed"].get<bool>());
    EXPECT_TRUE(slid["resolving"].get<bool>()) << "a group that slid is released as by a drag";
    EXPECT_GT(VLWaterLevel::Instance->waterLevel, water);
}

TEST_F(KeyPlay, KeysPressedDuringASlideWaitForItAndAPointerPressTakesTheGroup) {
    StartShipped();
    // Three columns left in three frames: each waits for the slide before it.
    Play(
        "level 1\nframes 105\nkey DOWN\nkey DOWN\nkey DOWN\nkey SPACE\nkey LEFT\nkey LEFT\nkey LEFT\nkey "
        "RETURN");
    EXPECT_TRUE(keys().grabbed()) << "the release waits for the slides asked before it";
    ASSERT_TRUE(RunUntil([&] { return !keys().grabbed(); }, 60));
    EXPECT_TRUE(controller().finishingAMove);
    ASSERT_TRUE(RunUntil([&] { return !controller().finishingAMove; }, 600));
    // It rose into row 1 and filled it; the focus went to the group nearest to where it was,
    // the one that shifted up into row 1.
    EXPECT_EQ(LiveGroups(), 3);
    EXPECT_EQ(Snapshot()["focus"], (nlohmann::json{{"row", 1}, {"x", 7}}));

    Play("key SPACE\npress 0 0");
    EXPECT_FALSE(keys().grabbed()) << "the pointer took another group";
    Play("release\nframes 200");
    EXPECT_FALSE(keys().grabbed());
}
