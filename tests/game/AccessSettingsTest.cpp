/*
 * Checks the settings for reduced motion, high contrast and large text in the shipped game. Tests
 * delete the stored data, start the game, switch a setting by a tap or put it in the store
 * beforehand, and then read the store, the snapshot and the objects on screen. A setting has to
 * survive a restart, take effect at once and leave the others alone. Reduced motion is compared
 * with a second run at full motion, in which the same input must lead to the same game state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "ShippedGameFixture.h"
#include "engine/Image.h"
#include "engine/SpriteRenderer.h"
#include "engine/UI.h"
#include "game/hazard/VLWaterLevel.h"
#include "game/pieces/VLBlockGroup.h"
#include "game/shell/UIManager.h"
#include "game/shell/VLSettings.h"

using gametest::ShippedGameTest;
using namespace Velloren;

class AccessSettings : public ShippedGameTest {
protected:
    // The shape every block group is drawn with, when they share one; "mixed" otherwise.
    std::string SkinShapes() {
        std::string shape;
        // A frame runs first, so a setting switched just before has had the chance to reach the
        // sprites.
        Play("frames 1");
        for (auto* g : world->FindComponents<VLBlockGroup>()) {
            const std::string& s = g->blockSkin->sprite->shape;
            // Compares each group with the one before it, so a single block left in the old look
            // is enough to fail the test.
            if (!shape.empty() && s != shape) return "mixed";
            shape = s;
        }
        return shape;
    }
};

TEST_F(AccessSettings, EachSwitchStartsOffIsStoredAndHoldsAfterARestart) {
    struct Case {
        const char* control;
        const char* key;
        const char* field;
        VLSettings::Setting setting;
    };
    for (Case c :
         {Case{"ReducedMotionSwitch", "SettingsReducedMotion", "reducedMotion",
               VLSettings::Setting::ReducedMotion},
          Case{"HighContrastSwitch", "SettingsHighContrast", "highContrast",
               VLSettings::Setting::HighContrast},
          Case{"LargeTextSwitch", "SettingsLargeText", "largeText", VLSettings::Setting::LargeText}}) {
        SCOPED_TRACE(c.control);
        // The file outlives a run. Without its removal, the values stored for the switch before
        // would still be there and this would be no fresh install.
        std::filesystem::remove(root / "data" / "store.db");
        StartShipped();
        EXPECT_EQ(Snapshot()["settings"][c.field], 0.0) << "off on a fresh install";
        Play(std::string("tap SettingsButton\ntap ") + c.control);
        // The fallback of -1 tells a key that was never stored from a stored 0.
        EXPECT_EQ(world->store().GetInt(c.key, -1), 1);
        EXPECT_EQ(Snapshot()["settings"][c.field], 1.0);
        EXPECT_EQ(Snapshot()["settings"]["sound"], 1.0) << "the other switches keep their values";
        EXPECT_FALSE(LoggedError());
        Stop();
        // The store file is kept this time, so the value can only come from what the first run
        // saved.
        StartShipped();
        EXPECT_TRUE(VLSettings::IsOn(world->store(), c.setting));
        const bool large = c.setting == VLSettings::Setting::LargeText;
        // Only high contrast may change the tile and only large text the scale, so the round for
        // each switch also shows that it does not bring on the effect of another.
        EXPECT_EQ(SkinShapes(), c.setting == VLSettings::Setting::HighContrast ? "tile-contrast" : "tile")
            << "the blocks' look";
        EXPECT_FLOAT_EQ(world->Get<engine::UI>().textScale(), large ? 1.25f : 1.0f) << "labels at 125 %";
        EXPECT_EQ(Snapshot()["settings"][c.field], 1.0) << "kept for the next start";
        Play(std::string("tap SettingsButton\ntap ") + c.control);
        EXPECT_EQ(world->store().GetInt(c.key, -1), 0);
        // No restart comes between the tap and this check: switching off has to undo the effect in
        // the running game.
        EXPECT_FLOAT_EQ(world->Get<engine::UI>().textScale(), 1.0f) << "applied at once";
        EXPECT_EQ(SkinShapes(), "tile") << "applied at once";
        Stop();
    }
}

// Reduced motion calms the look, never the rules: a shipped solution ends the same with it,
// but for the switch itself.
TEST_F(AccessSettings, ReducedMotionLeavesEveryRuleTimingAsItIs) {
    for (int i : {0, 4, 9}) {
        SCOPED_TRACE("Level" + std::to_string(i));
        std::string text = WinScript(i);
        ASSERT_FALSE(text.empty());
        // Indexed by the stored setting: 0 is the run with full motion, 1 the one with reduced
        // motion.
        nlohmann::json runs[2];
        for (int calm = 0; calm < 2; ++calm) {
            std::filesystem::remove(root / "data" / "store.db");
            StartShipped({{"SettingsReducedMotion", calm}});
            // Drops what starting the game printed, so the output holds this run's script alone.
            out.str("");
            // Played frame by frame, to see whether a cleared row bursts and its coins fly.
            bool burst = false, coinSeen = false;
            std::istringstream lines(text);
            for (std::string line; std::getline(lines, line);) {
                if (line.rfind("frames ", 0) != 0) {
                    Play(line);
                    continue;
                }
                // The number follows the seven characters of "frames ", so "frames 30" becomes
                // thirty single frames with a look at the scene after each. Played in one go, an
                // effect that begins and ends in between would be missed.
                for (int f = std::stoi(line.substr(7)); f > 0; --f) {
                    Frames(1);
                    // The flag stays set once a burst was seen, since the object may be gone again
                    // by the end of the script.
                    for (auto* drawer : world->FindComponents<engine::SpriteRenderer>())
                        burst = burst || drawer->gameObject().name() == "Explode";
                    // A coin counts only while its picture is enabled under the counter: with
                    // reduced motion the object may exist, but it must not be drawn.
                    for (auto* picture : world->FindComponents<engine::Image>())
                        coinSeen =
                            coinSeen ||
                            (picture->gameObject().name() == "Coin" && picture->gameObject().parent() &&
                             picture->gameObject().parent()->name() == "CoinCounter" && picture->enabled());
                }
            }
            EXPECT_EQ(burst, calm == 0) << "a cleared row bursts unless motion is reduced";
            EXPECT_EQ(coinSeen, calm == 0) << "coins fly unseen with reduced motion";
            EXPECT_EQ(
                VLWaterLevel::Instance->gameObject().GetComponent<engine::SpriteRenderer>()->sprite->shape,
                calm ? "water-calm" : "water");
            runs[calm] = LastSnapshot();
            Stop();
        }
        for (auto& run : runs) {
            // The setting and its stored value differ by design. They are taken out of both runs,
            // and everything else in the snapshots has to be equal.
            run["settings"].erase("reducedMotion");
            run["store"].erase("SettingsReducedMotion");
        }
        EXPECT_EQ(runs[1], runs[0]);
    }
}

// Reduced motion opens and closes an overlay with a fade where it stands, not a pop.
TEST_F(AccessSettings, ReducedMotionFadesTheOverlaysInPlaceOfTheirPop) {
    for (int calm = 0; calm < 2; ++calm) {
        SCOPED_TRACE(calm ? "reduced motion" : "full motion");
        std::filesystem::remove(root / "data" / "store.db");
        StartShipped({{"SettingsReducedMotion", calm}});
        // Three frames after the tap the opening is still under way, which is the only time a pop
        // and a fade can be told apart.
        Play("tap SettingsButton\nframes 3");
        engine::GameObject* screen = UIManager::Instance->settingsScreen.get();
        ASSERT_TRUE(screen);
        engine::GameObject* panel = nullptr;
        for (auto& child : screen->children())
            if (child->name() == "Panel") panel = child.get();
        ASSERT_TRUE(panel);
        const float scale = panel->localScale().x;
        const float alpha = panel->GetComponent<engine::Image>()->color.a;
        if (calm) {
            // With reduced motion the panel has its full size from the start and only its alpha
            // grows.
            EXPECT_FLOAT_EQ(scale, 1);
            EXPECT_LT(alpha, 0.9f) << "it fades in";
        } else {
            EXPECT_LT(scale, 0.99f) << "it pops in";
        }
        Play("wait 0.5\ntap SettingsCloseButton\nframes 6");
        // The half second let the opening finish, and six frames into the closing the panel is
        // shrinking again, unless motion is reduced: then its scale stays exactly 1.
        EXPECT_EQ(panel->localScale().x == 1.0f, calm == 1);
        Stop();
    }
}
