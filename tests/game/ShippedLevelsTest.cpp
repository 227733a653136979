#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "GameFixture.h"

using gametest::GameTest;

namespace {

const std::filesystem::path kSource = VELLOREN_SOURCE_DIR;

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int ShippedLevelCount() {
    int n = 0;
    while (std::filesystem::exists(kSource / "Assets/Resources/LevelsData" /
                                   ("Level" + std::to_string(n) + ".json")))
        ++n;
    return n;
}

}  // namespace

TEST_F(GameTest, EveryShippedLevelIsWonByItsSolutionScript) {
    int count = ShippedLevelCount();
    ASSERT_GE(count, 10);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("Level" + std::to_string(i));
        auto script = kSource / "Assets/Solutions" / ("Level" + std::to_string(i) + ".win");
        ASSERT_TRUE(std::filesystem::exists(script));
        Start((kSource / "Assets/Resources").string());
        world->store().SetInt("LEVELINDEX", i);
        world->store().SetInt("LEVEL", i + 1);
        world->LoadSceneNow("NewScene");
        out.str("");
        Play(ReadFile(script));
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
