/*
 * Plays small levels through the running game and checks slides, probes, row clearing, rising,
 * selection and death. A test writes its level file, calls Start and, unless it needs the time
 * before the board appears, WaitForBoard; only then can GroupAt find a group by row and column.
 * Input comes either as a script for Play or as direct calls on a group, and the outcome is read
 * from the grid, the controller, the store and the captured log. Log counts cover everything since
 * the capture was last cleared, so tests clear it just before the step they measure. Groups that
 * may be destroyed are held in engine::Ref, which turns false when they go.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GameFixture.h"
#include "engine/Analytics.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Haptics.h"
#include "engine/Input.h"
#include "game/board/LevelFile.h"
#include "game/hazard/VLCharacter.h"
#include "game/hazard/VLWaterLevel.h"
#include "game/pieces/VLBlock.h"

using gametest::GameTest;
using Velloren::VLBlockGroup;

TEST_F(GameTest, SlideTakesFourFramesAndRefusesWhileMoving) {
    // An item reads column+width+row+kind, and the last item is the row count. This group covers
    // columns 4 to 6 of a one-row board, which leaves room for exactly one slide to the right.
    WriteLevel(0, R"({"Items":["4+3+0+1","1"]})");
    Start();
    WaitForBoard();
    VLBlockGroup* g = GroupAt(0, 4);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->MoveRight());
    // A slide lasts 0.04 s and a frame 1/60 s, so the shares are 0, 0.417 and 0.833. The next step
    // would be 1.25 and is capped at 1. The first frame after the call still shows the old place.
    const float expected[] = {0, 1 / 60.0f / 0.04f, 2 / 60.0f / 0.04f, 1};
    for (float share : expected) {
        Frames(1);
        EXPECT_NEAR(g->gameObject().localPosition().x, 4 + share, 1e-4f);
        EXPECT_TRUE(g->isMoving);
        // The group is still marked as moving even in the fourth frame, when it has already
        // reached its target, so a new slide must wait for the frame that ends this one.
        EXPECT_FALSE(g->MoveRight());
    }
    Frames(1);
    EXPECT_FALSE(g->isMoving) << "the fifth frame ends the slide";
    EXPECT_EQ(g->gameObject().localPosition().x, 5);
    EXPECT_EQ(g->colIndex, 4) << "slides keep the creation column";

    capture->Clear();
    EXPECT_FALSE(g->MoveRight()) << "its rightmost block is in column 7";
    EXPECT_TRUE(capture->lines().empty()) << "an edge refusal casts no probe and logs nothing";
}

TEST_F(GameTest, ProbesRefuseANeighbourAndLogBlocked) {
    // In row 0 columns 4 to 6 touch the single block in column 7; in row 1 the block in column 0
    // touches columns 1 and 2. Column 3 of row 1 is free for the last slide.
    WriteLevel(0, R"({"Items":["4+3+0+1","7+1+0+2","0+1+1+3","1+2+1+4","4"]})");
    Start();
    WaitForBoard();
    capture->Clear();
    EXPECT_FALSE(GroupAt(0, 4)->MoveRight());
    // The count depends on the direction: this refusal to the right logs twice, the one to the
    // left below logs once.
    EXPECT_EQ(LogCount("Blocked"), 2);
    capture->Clear();
    EXPECT_FALSE(GroupAt(1, 1)->MoveLeft());
    EXPECT_EQ(LogCount("Blocked"), 1);
    capture->Clear();
    EXPECT_FALSE(GroupAt(1, 0)->MoveLeft());
    EXPECT_EQ(LogCount("Blocked"), 0) << "column 0 is the edge";
    EXPECT_TRUE(GroupAt(1, 1)->MoveRight()) << "an empty cell takes the slide";

    // Rising: row 0 can never rise; a group under a resting block can't; an empty cell
    // above lets it.
    EXPECT_FALSE(GroupAt(0, 4)->CanMoveUp());
    EXPECT_TRUE(GroupAt(1, 0)->CanMoveUp()) << "nothing rests above column 0";
}

TEST_F(GameTest, DragThatCompletesARowClearsItAndWinsOnce) {
    // Row 0 lacks only column 3. The single block starts in row 1, column 5, so two slides to the
    // left put it under the gap and the release lets it rise into it.
    WriteLevel(0, R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","2"]})");
    // The win moves on to the next file, so that file must exist before the scene reloads.
    WriteLevel(1, R"({"Items":["0+1+0+1","1"]})");
    Start();
    WaitForBoard();
    float waterBefore = Velloren::VLWaterLevel::Instance->waterLevel;
    // Script coordinates are column, then row. A slide ends in its fifth frame, so 15 frames are
    // enough for two.
    Play("press 5 1\nmove 3 1\nframes 15");
    EXPECT_TRUE(controller().performedAMove);
    EXPECT_EQ(GroupAt(1, 3) != nullptr, true) << "slid two columns to the gap";
    // While the row goes its groups play their explosion and show the effect.
    std::vector<engine::Ref<engine::GameObject>> effects;
    // The effects are collected before the release, while the groups are sure to exist. The
    // dragged group is still filed in row 1 and is not among them.
    for (auto& g : grid().rows[0].blockGroups)
        if (g) effects.push_back(g->explodeEffect);
    Play("release");
    bool exploding = false, shown = false;
    // Stepping stops in the frame that logs the deletion. The row's groups are still there to be
    // asked for their animation, which a longer wait would miss.
    for (int f = 0; f < 90 && LogCount("Deleting Row..") == 0; ++f) Frames(1);
    for (auto& g : grid().rows[0].blockGroups)
        exploding = exploding || (g && g->thisAnimator && g->thisAnimator->currentState() == "BlockExplode");
    for (auto& e : effects) shown = shown || (e && e->activeInHierarchy());
    EXPECT_TRUE(exploding);
    EXPECT_TRUE(shown);
    Play("wait 1.5");
    EXPECT_EQ(LiveGroups(), 0);
    EXPECT_EQ(LogCount("Deleting Row.."), 1);
    EXPECT_TRUE(controller().gameIsWon);
    EXPECT_FLOAT_EQ(Velloren::VLWaterLevel::Instance->waterLevel, waterBefore + 1) << "one drag, one unit";
    EXPECT_EQ(level().streak, 2) << "reset to 1 on release, then one cleared row";
    Play("wait 4");
    EXPECT_EQ(world->store().GetInt("LEVELINDEX", 0), 1);
    EXPECT_EQ(world->store().GetInt("LEVEL", 1), 2);
    int complete = 0;
    for (auto& e : world->Get<engine::Analytics>().events()) complete += e.status == "complete" ? 1 : 0;
    EXPECT_EQ(complete, 1) << "the water's poll and the deletion both see the empty board; one win";
    EXPECT_EQ(level().levelIndex, 1) << "the reloaded scene plays the next file";
}

TEST_F(GameTest, DraggedGroupFloatsOneRowAtATimeFiledInEachRow) {
    // Column 7 is empty in every row, and row 0 lacks just that column. Six slides take the block
    // from column 1 to 7, about 30 of the 40 frames, and it then has three rows to rise.
    WriteLevel(0, R"({"Items":["0+7+0+1","0+2+1+3","0+2+2+3","1+1+3+4","4"]})");
    Start();
    WaitForBoard();
    Play("press 1 3\nmove 7 3\nframes 40");
    engine::Ref<VLBlockGroup> g(GroupAt(3, 7));
    ASSERT_TRUE(g);
    Play("release");
    // The row whose list holds the group trails its rowIndex by one while it rises, and
    // catches up when that rise has ended, before the next one starts.
    std::vector<int> filedIn;
    for (int i = 0; i < 120 && g; ++i) {
        // A group found in no list keeps -1, which fails the check below, so it may not go missing
        // between two rows.
        int filed = -1;
        for (int r = 0; r < static_cast<int>(grid().rows.size()); ++r) {
            auto& list = grid().rows[r].blockGroups;
            if (std::find(list.begin(), list.end(), g) != list.end()) filed = r;
        }
        EXPECT_TRUE(filed == g->rowIndex || filed == g->rowIndex + 1) << filed << " vs " << g->rowIndex;
        // Only changes are recorded, so many frames in one row count as a single entry and the
        // list shows the path.
        if (filedIn.empty() || filedIn.back() != filed) filedIn.push_back(filed);
        Frames(1);
    }
    EXPECT_EQ(filedIn, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_FALSE(g) << "it completed row 0, which was cleared at once";
    Play("wait 2");
    EXPECT_EQ(LiveGroups(), 2);
    EXPECT_NE(GroupAt(0, 0), nullptr);
    EXPECT_NE(GroupAt(1, 0), nullptr);
}

TEST_F(GameTest, ReleaseWithoutSlideResolvesAdjacentFullRowsCycleByCycle) {
    // Rows 0 and 1 are both full and row 2 holds one group. A press and release without a slide is
    // enough to start the resolution.
    WriteLevel(0, R"({"Items":["0+8+0+1","0+4+1+2","4+4+1+3","0+2+2+4","3"]})");
    Start();
    WaitForBoard();
    float waterBefore = Velloren::VLWaterLevel::Instance->waterLevel;
    capture->Clear();
    Play("press 5 1\nrelease\nwait 3");
    EXPECT_FALSE(controller().performedAMove);
    EXPECT_FLOAT_EQ(Velloren::VLWaterLevel::Instance->waterLevel, waterBefore);
    EXPECT_EQ(level().streak, 3) << "no slide, no reset: two rows continue the count";
    EXPECT_EQ(LiveGroups(), 1);
    EXPECT_NE(GroupAt(0, 0), nullptr);

    // The second full row slid into the deleted one's place and waits for the next cycle.
    std::vector<std::string> order;
    for (auto& l : capture->lines())
        if (l.text == "Deleting Row.." || l.text == "Moving pieces up.." || l.text == "Finished deleting..")
            order.push_back(l.text);
    // Each cycle moves pieces up and then deletes one row. The third finds no full row and ends
    // the resolution, hence no deletion in it.
    EXPECT_EQ(order, (std::vector<std::string>{"Moving pieces up..", "Deleting Row..", "Finished deleting..",
                                               "Moving pieces up..", "Deleting Row..", "Finished deleting..",
                                               "Moving pieces up..", "Finished deleting.."}));
}

TEST_F(GameTest, GroupRisingIntoAFullRowIsMarkedAndClearedWithIt) {
    // Column 7 is the gap in row 0 and the riser sits right below it. The press takes the other
    // group of row 1, so the riser moves by the resolution alone.
    WriteLevel(0, R"({"Items":["0+7+0+1","0+3+1+3","7+1+1+2","3"]})");
    Start();
    WaitForBoard();
    engine::Ref<VLBlockGroup> riser(GroupAt(1, 7));
    ASSERT_TRUE(riser);
    bool sawMarked = false;
    Play("press 0 1\nrelease");
    for (int i = 0; i < 60 && riser; ++i) {
        // The mark is read before each frame because the riser may be gone after it.
        sawMarked = sawMarked || riser->markedForRemove;
        Frames(1);
    }
    EXPECT_TRUE(sawMarked);
    EXPECT_FALSE(riser);
    EXPECT_EQ(LiveGroups(), 1);
}

TEST_F(GameTest, DragNeedsMoreThanFivePercentOfTheScreenWidth) {
    WriteLevel(0, R"({"Items":["0+1+0+1","1"]})");
    // 1080 pixels over 9 units: 120 pixels a column, so 54 pixels is 0.45 of a column.
    Start();
    WaitForBoard();
    // 0.45 of a column is exactly 54 pixels, and the drag must exceed that. At 0.47 (56.4 pixels)
    // a slide would leave the group 0.53 away, farther than now; at 0.55 it leaves 0.45, so the
    // group goes.
    Play("press 0 0\nmove 0.45 0\nframes 10");
    EXPECT_FALSE(controller().performedAMove);
    EXPECT_EQ(GroupAt(0, 0)->gameObject().localPosition().x, 0);
    Play("move 0.47 0\nframes 10");
    EXPECT_FALSE(controller().performedAMove) << "past the threshold, but a slide would not bring it nearer";
    Play("move 0.55 0\nframes 10");
    EXPECT_TRUE(controller().performedAMove);

    // On the tallest board the camera shows more and a column is narrower: a slide that
    // would bring the group nearer still waits for the threshold.
    std::string items = R"("0+1+0+1",)";
    for (int r = 1; r < Velloren::LevelFile::kMaxRows; ++r) items += "\"0+8+" + std::to_string(r) + "+2\",";
    WriteLevel(0, "{\"Items\":[" + items + "\"" + std::to_string(Velloren::LevelFile::kMaxRows) + "\"]}");
    Start();
    WaitForBoard();
    auto* camera = engine::Camera::Main(*world);
    // The width of a column in pixels is measured by projecting two points one unit apart, since
    // it depends on what the camera shows.
    float column = camera->WorldToScreenPoint({1, 0, 0}).x - camera->WorldToScreenPoint({0, 0, 0}).x;
    ASSERT_LT(column, 108) << "half a column is less than 54 pixels";
    // Scripts take columns, so pixels are converted: on a column 100 pixels wide, 52 pixels become
    // 0.52.
    auto at = [&](float pixels) { return std::to_string(pixels / column); };
    Play("press 0 0\nmove " + at(52) + " 0\nframes 10");
    EXPECT_FALSE(controller().performedAMove);
    Play("move " + at(56) + " 0\nframes 10");
    EXPECT_TRUE(controller().performedAMove);
}

TEST_F(GameTest, AGroupHeldHalfAColumnFromThePointerComesToRest) {
    WriteLevel(0, R"({"Items":["0+2+0+1","1"]})");
    Start();
    WaitForBoard();
    auto& audio = world->Get<engine::Audio>();
    audio.ClearPlays();
    size_t pulsesBefore = world->Get<engine::Haptics>().pulses().size();
    // Past the threshold either way: one slide brings it nearer, a second would not.
    Play("press 0 0\nmove 0.52 0\nframes 60");
    // The pointer is 0.52 of a column away, 62.4 pixels. After one slide it is 0.48 behind, 57.6
    // pixels and still past the threshold, but sliding back would make it 0.52 again. Without the
    // nearer-than-now rule the group would swing to and fro.
    EXPECT_EQ(GroupAt(0, 1) != nullptr, true) << "one slide to the right";
    EXPECT_EQ(audio.plays().size(), 1u) << "one slide, one sound";
    Play("frames 120");
    EXPECT_NE(GroupAt(0, 1), nullptr) << "still at rest";
    EXPECT_EQ(audio.plays().size(), 1u);
    EXPECT_EQ(world->Get<engine::Haptics>().pulses().size(), pulsesBefore + 1) << "one pulse";
}

TEST_F(GameTest, PressesSelectOnlyWhileTheLevelRunsAndNoMoveResolves) {
    WriteLevel(0, R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","0+2+1+4","2"]})");
    Start();
    Play("wait 0.5\npress 0 1\nrelease");
    EXPECT_FALSE(controller()._selectedBlockGroup) << "before the board appears";
    WaitForBoard();
    Play("press 0 1");
    ASSERT_TRUE(controller()._selectedBlockGroup);
    EXPECT_EQ(controller()._selectedBlockGroup.get(), GroupAt(1, 0));
    EXPECT_TRUE(controller()._selectedBlockGroup->blockOutline->enabled());
    EXPECT_EQ(controller()._selectedBlockGroup->thisAnimator->currentState(), "BlockSelect");
    Play("release");
    EXPECT_TRUE(controller().finishingAMove);
    Play("press 5 1");
    // The selection outlasts the release until the resolution ends, so a refused press shows as an
    // unchanged group, not as none.
    EXPECT_EQ(controller()._selectedBlockGroup.get(), GroupAt(1, 0)) << "no selection while resolving";
    Play("release\nwait 1");
    EXPECT_FALSE(controller()._selectedBlockGroup);
}

TEST_F(GameTest, APressOnTheSeamBetweenTwoBlocksLands) {
    // Whole numbers are the centres of cells, so halves fall on the seams. Columns 0 to 2 are
    // filled in both rows: nothing can rise, and the board stays the same for all three presses.
    WriteLevel(0, R"({"Items":["0+2+0+1","2+1+0+2","0+3+1+3","2"]})");
    Start();
    WaitForBoard();
    struct Case {
        float column, row;
        const char* where;
    } cases[] = {{0.5f, 0, "between two blocks of a group"},
                 {1.5f, 0, "between two groups"},
                 {1, 0.5f, "between two rows"}};
    for (auto k : cases) {
        Play("press " + std::to_string(k.column) + " " + std::to_string(k.row));
        EXPECT_TRUE(controller()._selectedBlockGroup) << k.where;
        // The release starts a resolution, during which presses select nothing, so the next case
        // has to wait for its end.
        Play("release\nwait 0.5");
    }
}

TEST_F(GameTest, NoGroupIsSelectedOnceACharacterHasDied) {
    WriteLevel(0, R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","0+2+1+4","2"]})");
    Start();
    WaitForBoard();
    Play("press 0 1");
    engine::Ref<VLBlockGroup> held = controller()._selectedBlockGroup;
    ASSERT_TRUE(held);
    auto* character = world->FindComponents<Velloren::VLCharacter>()[0];
    // The death is brought about directly, without waiting for the water; a disabled character is
    // how it shows.
    character->Underwater();
    character->SetHealth(-1.5f);
    ASSERT_FALSE(character->enabled());
    Frames(1);
    EXPECT_FALSE(controller()._selectedBlockGroup) << "the held group is let go";
    EXPECT_FALSE(held->blockOutline->enabled());
    Play("release\npress 5 1\nframes 2");
    // The game must still count as running here, otherwise the refused press would prove nothing
    // about the death.
    EXPECT_TRUE(level().isGameRunning) << "still within the 0.7 s before the lose screen";
    EXPECT_FALSE(controller()._selectedBlockGroup) << "a press after the death selects nothing";
    Play("release\nwait 1");
    EXPECT_TRUE(LoseShown());
    for (auto& row : grid().rows)
        for (auto& g : row.blockGroups) EXPECT_FALSE(g && g->blockOutline->enabled());
}

TEST_F(GameTest, AGroupWhoseOnlyObstacleAboveIsMovingMayRiseSoAStackedColumnRisesInOnePass) {
    // Sliding: the group above is on its way sideways.
    WriteLevel(0, R"({"Items":["2+1+0+1","2+1+1+2","2"]})");
    Start();
    WaitForBoard();
    EXPECT_FALSE(GroupAt(1, 2)->CanMoveUp()) << "a resting block above";
    ASSERT_TRUE(GroupAt(0, 2)->MoveRight());
    // No frame passes between the slide and this check, so MoveRight has to mark the upper group
    // as moving at once.
    EXPECT_TRUE(GroupAt(1, 2)->CanMoveUp()) << "the block above is sliding away";

    // Rising: a column of three under an empty row all rise in the first pass, each seeing
    // the one above it on its way up.
    WriteLevel(0, R"({"Items":["6+1+0+4","0+1+1+1","0+1+2+2","0+1+3+3","4"]})");
    Start();
    WaitForBoard();
    engine::Ref<VLBlockGroup> column[] = {GroupAt(1, 0), GroupAt(2, 0), GroupAt(3, 0)};
    capture->Clear();
    // The block in column 6 is already in the top row and cannot rise; pressing and releasing it
    // only starts the resolution.
    Play("press 6 0\nrelease");
    // Stepping stops at the first frame with a rise in the log. Three entries by then mean the
    // whole column started in that frame, not one group after another.
    for (int i = 0; i < 10 && LogCount("Can move up") == 0; ++i) Frames(1);
    EXPECT_EQ(LogCount("Can move up"), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(column[i]);
        EXPECT_TRUE(column[i]->isMoving) << i;
        // rowIndex changes when a rise starts, so it already names the new row while the group is
        // still moving.
        EXPECT_EQ(column[i]->rowIndex, i) << "one row up, all in the same pass";
    }
    Play("wait 1");
    for (int r = 0; r < 3; ++r) EXPECT_NE(GroupAt(r, 0), nullptr) << r;
}
