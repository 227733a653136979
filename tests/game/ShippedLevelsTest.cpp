#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "GameFixture.h"
#include "engine/Files.h"
#include "engine/UI.h"
#include "hazard/VLCharacter.h"
#include "hazard/VLWaterLevel.h"

using gametest::GameTest;

namespace {

const std::filesystem::path kSource = VELLOREN_SOURCE_DIR;

}  // namespace

class ShippedLevels : public GameTest {
protected:
    // Starts shipped level file `index` as the player's current level. A rating prompt that
    // the level number brings is put away, as a player who goes on playing does.
    void StartShipped(int index) {
        Start((kSource / "Assets/Resources").string(), {{"LEVELINDEX", index}, {"LEVEL", index + 1}});
        SkipTutorial();
        Frames(1);
        if (world->Get<engine::UI>().FindControl("RateLaterButton")) Play("tap RateLaterButton");
    }
};

namespace {

int ShippedLevelCount() {
    int n = 0;
    while (std::filesystem::exists(kSource / "Assets/Resources/LevelsData" /
                                   ("Level" + std::to_string(n) + ".json")))
        ++n;
    return n;
}

}  // namespace

TEST_F(ShippedLevels, EveryShippedLevelIsWonByItsSolutionScript) {
    int count = ShippedLevelCount();
    ASSERT_GE(count, 10);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("Level" + std::to_string(i));
        auto script = kSource / "Assets/Solutions" / ("Level" + std::to_string(i) + ".win");
        ASSERT_TRUE(std::filesystem::exists(script));
        StartShipped(i);
        out.str("");
        Play(engine::Files::ReadText(script.string()).value_or(""));
        auto lines = out.str();
        ASSERT_FALSE(lines.empty());
        auto last = nlohmann::json::parse(lines.substr(lines.rfind('\n', lines.size() - 2) + 1));
        EXPECT_TRUE(last["won"].get<bool>());
        EXPECT_EQ(last["levelIndex"].get<int>(), i);
        Play("wait 4");
        // After the last file the next one is missing, which falls back to file 3.
        EXPECT_EQ(world->store().GetInt("LEVELINDEX", 0), i + 1 < count ? i + 1 : 3);
        Stop();
        std::filesystem::remove(root / "data" / "store.db");
    }
}

TEST_F(ShippedLevels, SixDragsThatClearNothingDrownACharacterOnEveryShippedLevel) {
    int count = ShippedLevelCount();
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("Level" + std::to_string(i));
        auto script = kSource / "Assets/Solutions" / ("Level" + std::to_string(i) + ".drown");
        ASSERT_TRUE(std::filesystem::exists(script));
        StartShipped(i);
        Play("wait 2.5");
        for (auto* c : world->FindComponents<Velloren::VLCharacter>())
            EXPECT_FALSE(c->isUnderwater) << "dry at the start";
        float target = Velloren::VLWaterLevel::Instance->waterLevel;
        Play(engine::Files::ReadText(script.string()).value_or(""));
        EXPECT_FLOAT_EQ(Velloren::VLWaterLevel::Instance->waterLevel, target + 6);
        EXPECT_EQ(level().streak, 1) << "nothing was cleared";
        // The water takes its time; a character must drown before two minutes are up.
        bool drowned = false;
        for (int f = 0; f < 120 * 60 && !drowned; ++f) {
            Frames(1);
            for (auto* c : world->FindComponents<Velloren::VLCharacter>()) drowned = drowned || !c->enabled();
        }
        ASSERT_TRUE(drowned);
        Play("wait 0.75");
        EXPECT_TRUE(level().loseCanvas->activeSelf());
        Play("wait 3.2");
        EXPECT_EQ(level().levelIndex, i) << "the same level again";
        EXPECT_EQ(world->store().GetInt("LEVELINDEX", 0), i);
        EXPECT_EQ(world->store().GetInt("LEVEL", 0), i + 1);
        Stop();
        std::filesystem::remove(root / "data" / "store.db");
    }
}
