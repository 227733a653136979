#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "ShippedGameFixture.h"
#include "engine/SpriteRenderer.h"
#include "engine/UI.h"
#include "game/shell/VLSettings.h"

using gametest::ShippedGameTest;
using namespace Velloren;

using AccessSettings = ShippedGameTest;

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
        std::filesystem::remove(root / "data" / "store.db");
        StartShipped();
        EXPECT_EQ(Snapshot()["settings"][c.field], 0.0) << "off on a fresh install";
        Play(std::string("tap SettingsButton\ntap ") + c.control);
        EXPECT_EQ(world->store().GetInt(c.key, -1), 1);
        EXPECT_EQ(Snapshot()["settings"][c.field], 1.0);
        EXPECT_EQ(Snapshot()["settings"]["sound"], 1.0) << "the other switches keep their values";
        EXPECT_FALSE(LoggedError());
        Stop();
        StartShipped();
        EXPECT_TRUE(VLSettings::IsOn(world->store(), c.setting));
        const bool large = c.setting == VLSettings::Setting::LargeText;
        EXPECT_FLOAT_EQ(world->Get<engine::UI>().textScale(), large ? 1.25f : 1.0f) << "labels at 125 %";
        EXPECT_EQ(Snapshot()["settings"][c.field], 1.0) << "kept for the next start";
        Play(std::string("tap SettingsButton\ntap ") + c.control);
        EXPECT_EQ(world->store().GetInt(c.key, -1), 0);
        EXPECT_FLOAT_EQ(world->Get<engine::UI>().textScale(), 1.0f) << "applied at once";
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
        nlohmann::json runs[2];
        for (int calm = 0; calm < 2; ++calm) {
            std::filesystem::remove(root / "data" / "store.db");
            StartShipped({{"SettingsReducedMotion", calm}});
            out.str("");
            // Played frame by frame, to see whether a cleared row bursts.
            bool burst = false;
            std::istringstream lines(text);
            for (std::string line; std::getline(lines, line);) {
                if (line.rfind("frames ", 0) != 0) {
                    Play(line);
                    continue;
                }
                for (int f = std::stoi(line.substr(7)); f > 0; --f) {
                    Frames(1);
                    for (auto* drawer : world->FindComponents<engine::SpriteRenderer>())
                        burst = burst || drawer->gameObject().name() == "Explode";
                }
            }
            EXPECT_EQ(burst, calm == 0) << "a cleared row bursts unless motion is reduced";
            runs[calm] = LastSnapshot();
            Stop();
        }
        for (auto& run : runs) {
            run["settings"].erase("reducedMotion");
            run["store"].erase("SettingsReducedMotion");
        }
        EXPECT_EQ(runs[1], runs[0]);
    }
}
