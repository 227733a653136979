#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/desktop/OffscreenRenderer.h"
#include "game/GameFixture.h"
#include "game/flow/VLBonus.h"
#include "game/flow/VLLevelManager.h"
#include "support/Levels.h"

using Velloren::VLBonus;

namespace {

const std::filesystem::path kSource = VELLOREN_SOURCE_DIR;

// A shipped solution script's commands, without its comments and its dump.
std::vector<std::string> ScriptLines(const std::string& name) {
    std::ifstream in(kSource / "Assets/Solutions" / name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && !line.starts_with("#") && line != "dump") lines.push_back(line);
    return lines;
}

class EndScreen : public gametest::GameTest {
protected:
    void StartShipped() { Start((kSource / "Assets/Resources").string()); }
    VLBonus& streakPopup() { return *level().streakObject; }
    VLBonus& perfectPopup() { return *level().perfectObject; }
    // The screen heights of the board's row centres.
    std::vector<float> RowHeights() {
        std::vector<float> out;
        for (size_t r = 0; r < grid().rows.size(); ++r) {
            engine::Vec3 p = grid().gameObject().TransformPoint({3.5f, static_cast<float>(r), 0});
            out.push_back(engine::Camera::Main(*world)->WorldToScreenPoint(p).y);
        }
        return out;
    }
    // Where an object stands in a frame's draw order; -1 when it was not drawn.
    static int Place(const std::vector<std::string>& order, const std::string& name, bool last = false) {
        auto at = last ? std::find(order.rbegin(), order.rend(), name).base() - 1
                       : std::find(order.begin(), order.end(), name);
        if (at < order.begin() || at >= order.end() || *at != name) return -1;
        return static_cast<int>(at - order.begin());
    }
};

}  // namespace

// A winning line that clears rows in streaks: each streak popup shows at the height of a board
// row, fades within its bounce, and none is left when the win screen shows.
TEST_F(EndScreen, StreakPopupsShowAtTheClearedRowAndAreGoneBeforeTheWinScreen) {
    for (int i = 0; i < 4; ++i) WriteLevel(i, testlevels::kOneMoveWin);
    WriteLevel(7, testlevels::kThreeRowChain);
    Start();
    std::vector<std::string> lines;
    std::istringstream script(testlevels::kThreeRowChainWin);
    for (std::string line; std::getline(script, line);) lines.push_back(line);
    int shown = 0;
    std::string last;
    double shownAt = 0;
    for (const std::string& line : lines) {
        // Frame by frame, so that each popup is seen the frame it shows.
        int frames = 0;
        if (std::sscanf(line.c_str(), "frames %d", &frames) != 1) {
            Play(line);
            continue;
        }
        for (int f = 0; f < frames; ++f) {
            Frames(1);
            std::string text = streakPopup().ShownText();
            if (!text.empty() && text != last) {
                ++shown;
                shownAt = world->time().time;
                const float y = streakPopup().gameObject().position().y;
                std::vector<float> rows = RowHeights();
                EXPECT_TRUE(
                    std::any_of(rows.begin(), rows.end(), [&](float r) { return std::abs(r - y) < 1; }))
                    << text << " at " << y;
            }
            if (!text.empty()) {
                EXPECT_LT(world->time().time - shownAt, 1.25) << "the bounce is over";
            }
            if (WinShown()) {
                EXPECT_EQ(streakPopup().ShownText(), "");
                EXPECT_EQ(perfectPopup().ShownText(), "");
            }
            last = text;
        }
    }
    EXPECT_GE(shown, 2) << "2X and 3X";
    EXPECT_TRUE(WinShown());
    EXPECT_GE(level().tally().bestStreak, 3);
}

// The end screens draw over everything of the play: no character, water or popup is drawn
// after the screen's title, on a win or on a loss.
TEST_F(EndScreen, NothingOfThePlayIsDrawnOverTheEndScreensText) {
    for (const char* script : {"Level7.win", "Level7.drown"}) {
        StartShipped();
        std::string play;
        for (const std::string& line : ScriptLines(script)) play += line + "\n";
        Play(play);
        const bool won = std::string(script).ends_with(".win");
        auto shown = [&] { return won ? WinShown() : LoseShown(); };
        // The drowning ends the attempt; its screen follows within a second.
        for (int f = 0; f < 120 && !shown(); ++f) Frames(1);
        ASSERT_TRUE(shown()) << script;
        streakPopup().gameObject().SetActive(true);
        streakPopup().SetText("9X");
        streakPopup().gameObject().SetActive(false);
        engine::OffscreenRenderer view;
        ASSERT_TRUE(view.ok()) << view.error();
        view.RecordDrawOrder(true);
        view.Render(*world);
        const auto& order = view.lastDrawOrder();
        const int title = Place(order, "Title");
        ASSERT_GE(title, 0) << script;
        for (const char* name :
             {"CharacterA", "CharacterB", "Body", "Face", "Water", "StreakPopup", "PerfectPopup"})
            EXPECT_LT(Place(order, name, true), title) << script << ": " << name;
        for (const char* figure :
             {"RowsClearedValue", "CoinsEarnedValue", "PerfectRowsValue", "BestStreakValue"})
            EXPECT_GT(Place(order, figure), title) << script << ": " << figure;
        EXPECT_GT(Place(order, "Shade"), Place(order, "Face", true)) << "the board is dimmed under the panel";
        EXPECT_GT(level().tally().rowsCleared, won ? 0 : -1);
    }
}
