/*
 * Plays the onboarding tutorial in a running game world and checks when its overlays appear, when
 * they go, and that the end is reported once. The tests write levels, start the game through the
 * GameTest fixture, and drive it with script text and single frames. The fixture's helpers turn
 * the two recurring phases, an overlay coming up and an overlay leaving with a move, into waits on
 * game state and game time. TeachingMove is tested apart from the game, on rows built by hand. The
 * last test plays the shipped levels and reads the state back from JSON snapshots.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "GameFixture.h"
#include "engine/Analytics.h"
#include "game/hazard/VLCharacter.h"
#include "game/hazard/VLWaterLevel.h"
#include "game/shell/OnBoardingManager.h"
#include "game/shell/OnBoardingPointer.h"

using gametest::GameTest;
using Velloren::OnBoardingManager;
using Velloren::OnBoardingPointer;

namespace {

// One move wins it: the single block slides from column 3 to 7, rises and fills row 0.
const char* kOneMoveLevel = R"({"Items":["0+7+0+1","3+1+1+2","2"]})";

// Goes over all the events the world has gathered, so a repeated report reads as 2 instead of
// vanishing in a yes-or-no answer.
int Finished(engine::World& world) {
    int n = 0;
    for (auto& e : world.Get<engine::Analytics>().events()) n += e.name == "Onboarding_Finished" ? 1 : 0;
    return n;
}

}  // namespace

class OnBoarding : public GameTest {
protected:
    // Looked up at each call, because a scene reload puts another manager in Instance; a reference
    // kept across a reload would outlive its object.
    OnBoardingManager& tutorial() { return *OnBoardingManager::Instance; }
    // The level's object stands for the loaded scene: a different address after a loss tells that
    // the level was built again.
    engine::GameObject* VLLevelManager() { return &level().gameObject(); }
    bool Shown(const engine::Ref<engine::GameObject>& part) { return part && part->activeSelf(); }
    // Steps single frames until the condition holds, for at most 1200 by default, which is 20 s at
    // 60 frames a second. The condition is tested before each frame, so one that already holds
    // costs none.
    void FramesUntil(const std::function<bool()>& ready, int limit = 60 * 20) {
        for (int i = 0; i < limit && !ready(); ++i) {
            Frames(1);
            part3Seen = part3Seen || Shown(tutorial().part3);
        }
        // A fatal assertion leaves only this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(ready());
    }
    // Waits for the level to run and checks that `part` shows 0.5 s later, not before.
    void OverlayShowsHalfASecondAfterTheBoard(const engine::Ref<engine::GameObject>& part) {
        // Returns at once if a board is already running, so a caller coming from a finished level
        // must first wait for that level to stop.
        FramesUntil([&] { return level().isGameRunning; });
        double running = world->time().time;
        // 0.45 s is three frames short of the half second, near enough to catch an overlay that
        // comes early.
        FramesUntil([&] { return world->time().time >= running + 0.45; });
        EXPECT_FALSE(Shown(part));
        // One and a half frames of slack: the wait ends on the first frame at or past 0.525 s
        // after the start.
        FramesUntil([&] { return world->time().time >= running + 0.5 + 1.5 / 60; });
        EXPECT_TRUE(Shown(part));
    }
    // Makes the winning move: the overlay stays while the group is held and while the move
    // resolves, and goes with the selection.
    void MoveHidesTheOverlay(const engine::Ref<engine::GameObject>& part) {
        Play("press 3 1\nframes 3");
        ASSERT_TRUE(controller()._selectedBlockGroup);
        EXPECT_TRUE(Shown(part));
        // Columns 3 to 7 is a shift of four, into the one cell of row 0 that the group of width 7
        // leaves free.
        Play("move 7 1\nframes 30\nrelease\nframes 1");
        EXPECT_TRUE(controller()._selectedBlockGroup) << "still resolving";
        EXPECT_TRUE(Shown(part));
        FramesUntil([&] { return !controller()._selectedBlockGroup; });
        Frames(1);
        EXPECT_FALSE(Shown(part));
    }

    // Set by FramesUntil after each frame it steps, so a part3 that shows for one such frame is
    // remembered even if it is gone by the next check. Frames run through Play are not sampled.
    bool part3Seen = false;
};

// Levels 1, 2 and 3 are taught by part1, part2 and part4; part3 must stay hidden throughout. All
// three files hold the same layout, so one helper wins each of them.
TEST_F(OnBoarding, AFreshInstallIsTaughtInLevelsOneToThreeAndTheEndIsReportedOnce) {
    for (int i = 0; i < 3; ++i) WriteLevel(i, kOneMoveLevel);
    Start();
    Frames(1);
    ASSERT_TRUE(tutorial().running());
    tutorial().StartOnBoarding();  // a second start while it runs changes nothing

    OverlayShowsHalfASecondAfterTheBoard(tutorial().part1);
    // The hand shows the move that clears the row.
    auto* hand = tutorial().part1->FindChild("Hand");
    ASSERT_NE(hand, nullptr);
    const OnBoardingPointer::Move& shown = hand->GetComponent<OnBoardingPointer>()->move();
    EXPECT_EQ(shown.group.get(), GroupAt(1, 3));
    EXPECT_EQ(shown.shift, 4);
    MoveHidesTheOverlay(tutorial().part1);

    for (auto part : {tutorial().part2, tutorial().part4}) {
        // Without this wait the helper would find the old board still running and measure its half
        // second from there.
        FramesUntil([&] { return level().isGameRunning == false; });
        OverlayShowsHalfASecondAfterTheBoard(part);
        MoveHidesTheOverlay(part);
    }
    // The end is reported as the third overlay goes, while the level number is still 3 and before
    // the next level is taken up.
    EXPECT_EQ(level().level, 3);
    EXPECT_EQ(Finished(*world), 1);
    EXPECT_FALSE(tutorial().running());
    // Leaves time for a late or repeated report to turn up before the count is taken again.
    Play("wait 6");
    EXPECT_EQ(Finished(*world), 1);
    EXPECT_FALSE(part3Seen);
    EXPECT_FALSE(Shown(tutorial().part3));
}

TEST_F(OnBoarding, AGrabWithoutAMoveCompletesTheStepAndALossKeepsTheOverlay) {
    WriteLevel(0, kOneMoveLevel);
    Start();
    OverlayShowsHalfASecondAfterTheBoard(tutorial().part1);

    // The character drowns: the level is played again, the overlay stays through the reload.
    world->FindComponent<Velloren::VLCharacter>()->Die();
    FramesUntil([&] { return level().isGameRunning == false; });
    engine::GameObject* lostScene = &level().gameObject();
    // Both halves are needed: the new object shows that the reload happened, the flag that its
    // board is in play.
    FramesUntil([&] { return VLLevelManager() != lostScene && level().isGameRunning; });
    EXPECT_TRUE(Shown(tutorial().part1));
    EXPECT_EQ(level().level, 1);

    // Pressed and let go where it stands: the empty move resolves and the step is done.
    float water = Velloren::VLWaterLevel::Instance->waterLevel;
    Play("press 3 1\nframes 3\nrelease");
    FramesUntil([&] { return !controller()._selectedBlockGroup; });
    Frames(1);
    EXPECT_FALSE(Shown(tutorial().part1));
    EXPECT_FLOAT_EQ(Velloren::VLWaterLevel::Instance->waterLevel, water) << "nothing moved";
    EXPECT_TRUE(tutorial().running()) << "waiting for level 2";
}

// LEVELINDEX counts from 0 and LEVEL from 1, so level 2 is stored as 1 and 2. The tutorial must
// set both back, to 0 and 1, and load the scene again.
TEST_F(OnBoarding, StartingAtLevelTwoOrThreeStartsTheTutorialAgainFromLevelOne) {
    for (int level : {2, 3}) {
        SCOPED_TRACE(level);
        WriteLevel(0, kOneMoveLevel);
        Start({}, {{"LEVELINDEX", level - 1}, {"LEVEL", level}});
        // The reference turns false when its object is destroyed, which is how the check below
        // sees that the first manager went with its scene.
        engine::Ref<OnBoardingManager> first = OnBoardingManager::Instance;
        Frames(2);
        EXPECT_EQ(world->store().GetInt("LEVEL", 0), 1);
        EXPECT_EQ(world->store().GetInt("LEVELINDEX", -1), 0);
        ASSERT_TRUE(OnBoardingManager::Instance);
        EXPECT_FALSE(first) << "gone, for the reloaded scene's manager";
        EXPECT_EQ(this->level().level, 1);
        EXPECT_EQ(world->FindComponents<OnBoardingManager>().size(), 1u);
        OverlayShowsHalfASecondAfterTheBoard(tutorial().part1);
    }
}

TEST_F(OnBoarding, FromLevelFourOnNothingIsShownOrSent) {
    WriteLevel(0, kOneMoveLevel);
    // Only the level number is stored, so the layout written for index 0 is played under the
    // number 4, and winning it leads to 5.
    Start({}, {{"LEVEL", 4}});
    Play("wait 3\npress 3 1\nmove 7 1\nframes 30\nrelease\nwait 5");
    EXPECT_EQ(level().level, 5);
    for (auto part : {tutorial().part1, tutorial().part2, tutorial().part3, tutorial().part4})
        EXPECT_FALSE(Shown(part));
    EXPECT_FALSE(tutorial().running());
    EXPECT_EQ(Finished(*world), 0);
}

TEST_F(OnBoarding, AwayFromTheGameSceneTheWaitsReadNotYet) {
    WriteLevel(0, kOneMoveLevel);
    world = nullptr;
    Start();
    // A scene with neither board nor controller, so that the tutorial's waits find nothing to ask.
    world->RegisterScene("Elsewhere", [](engine::World& w) { w.CreateObject({.name = "Nothing"}); });
    OverlayShowsHalfASecondAfterTheBoard(tutorial().part1);
    Play("scene Elsewhere\nwait 1");
    EXPECT_TRUE(tutorial().running());
    EXPECT_TRUE(Shown(tutorial().part1)) << "no controller: not yet selected";
    // Leaves the scene while the group is held, so the controller disappears in the middle of the
    // wait for the release.
    Play("scene NewScene\nwait 2.5\npress 3 1\nframes 3\nscene Elsewhere\nwait 1");
    EXPECT_TRUE(Shown(tutorial().part1)) << "no controller: not yet released";
    // A full press and release back in the game scene ends the step, which shows that the wait was
    // still alive after both absences.
    Play("scene NewScene\nwait 2.5\npress 3 1\nframes 3\nrelease\nwait 1");
    EXPECT_FALSE(Shown(tutorial().part1));
}

TEST(OnBoardingPointerMove, TheHandShowsASlideAfterWhichTheGroupRisesPreferablyFillingARow) {
    // Shipped level layouts; rows are listed top first as {column, width} groups.
    struct Case {
        std::vector<std::vector<std::pair<int, int>>> rows;
        // The group the hand should take, by row and column, and the columns it should slide. A
        // shift of 0 means that no move is to be found.
        int row, column, shift;
    };
    // In the first case row 0 is free only at column 3, so the block at 5 slides by -2 and rises
    // into the gap. In the second, the pair at 5 slides by -3 to columns 2 and 3, the gap of row
    // 1.
    const Case cases[] = {
        {{{{0, 3}, {4, 4}}, {{5, 1}}}, 1, 5, -2},  // rises into the gap and fills it
        {{{{0, 3}, {4, 4}}, {{0, 2}, {4, 4}}, {{5, 2}, {7, 1}}}, 2, 5, -3},
        {{{{0, 2}, {6, 2}}, {{3, 1}}}, 1, 3, 1},    // rises, fills nothing: nearest, right first
        {{{{0, 8}}, {{0, 4}, {4, 4}}}, 0, 0, 0},    // nothing can move
        {{{{0, 4}}, {{0, 8}}, {{2, 3}}}, 2, 2, 1},  // slides, cannot rise
    };
    for (const Case& c : cases) {
        engine::World world(engine::WorldConfig{.logToStderr = false});
        std::vector<Velloren::VLRow> rows(c.rows.size());
        Velloren::VLBlockGroup* expected = nullptr;
        for (size_t r = 0; r < c.rows.size(); ++r)
            for (auto [column, width] : c.rows[r]) {
                auto& o =
                    world.CreateObject({.position = {static_cast<float>(column), static_cast<float>(r), 0}});
                auto& g = o.AddComponent<Velloren::VLBlockGroup>();
                g.blocks.resize(width);
                rows[r].blockGroups.emplace_back(g);
                if (static_cast<int>(r) == c.row && column == c.column) expected = &g;
            }
        OnBoardingPointer::Move move;
        EXPECT_EQ(OnBoardingPointer::TeachingMove(rows, move), c.shift != 0);
        // When no move is found, the group must be left empty and the shift at 0.
        EXPECT_EQ(move.group.get(), c.shift != 0 ? expected : nullptr) << c.row << "," << c.column;
        EXPECT_EQ(move.shift, c.shift) << c.row << "," << c.column;
    }
}

TEST_F(OnBoarding, AHeadlessRunFromAFreshStoreSeesEachOverlayAndOneEnd) {
    // The shipped first three levels, won with the moves of their solution scripts.
    const std::string script =
        "wait 3.2\ndump\n"
        "press 5 1\nmove 3 1\nframes 16\nrelease\nwait 7\ndump\n"
        "press 4 0\nmove 3 0\nframes 10\nrelease\nwait 3\npress 5 2\nmove 2 2\nframes 22\nrelease\nwait "
        "7\ndump\n"
        "press 1 1\nmove 3 1\nframes 16\nrelease\nwait 3\npress 1 0\nmove 0 0\nframes 10\nrelease\nwait 3\n"
        "press 5 0\nmove 1 0\nframes 28\nrelease\nwait 2\ndump\n";
    Start((std::filesystem::path(VELLOREN_SOURCE_DIR) / "Assets/Resources").string());
    // Drops what the start wrote, so that the lines parsed below are the script's four snapshots.
    out.str("");
    Play(script);
    std::vector<nlohmann::json> snaps;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) snaps.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(snaps.size(), 4u);
    // Whole objects are compared, so a snapshot with a further key, part3 for instance, would fail
    // too.
    auto onboarding = [](bool p1, bool p2, bool p4, bool running) {
        return nlohmann::json{{"part1", p1}, {"part2", p2}, {"part4", p4}, {"running", running}};
    };
    EXPECT_EQ(snaps[0]["onboarding"], onboarding(true, false, false, true));
    EXPECT_EQ(snaps[1]["level"], 2);
    EXPECT_EQ(snaps[1]["onboarding"], onboarding(false, true, false, true));
    EXPECT_EQ(snaps[2]["level"], 3);
    EXPECT_EQ(snaps[2]["onboarding"], onboarding(false, false, true, true));
    EXPECT_EQ(snaps[3]["onboarding"], onboarding(false, false, false, false));
    // Summed over the snapshots, because each one lists just the events since the one before.
    int finished = 0;
    for (const auto& snap : snaps)
        for (const auto& e : snap["events"]) finished += e["name"] == "Onboarding_Finished" ? 1 : 0;
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(snaps[3]["attribution"], (nlohmann::json{{"started", true},
                                                       {"startCount", 1},
                                                       {"environment", "production"},
                                                       {"logLevel", "info"},
                                                       {"background", true}}));
}
