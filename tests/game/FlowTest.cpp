/*
 * Runs a whole game through scripted drags and counted frames, and checks what a win, a loss and
 * rising water do to the stored progress, the screens, sound, haptics and analytics. The tests
 * write their level files first, then call Start() and WaitForBoard(), and after that act and read
 * the world. StoredProgress() condenses the store into one comparable value, so a win can be
 * checked frame by frame or across a restart. For the breath tests Submerge() stops the water, so
 * that the surface stays where the test puts it. Some tests set health, water speed or the running
 * flag directly instead of waiting for play to bring that state about.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>

#include "GameFixture.h"
#include "engine/Analytics.h"
#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/Haptics.h"
#include "game/coins/VLResource.h"
#include "game/hazard/VLCharacter.h"
#include "game/hazard/VLWaterLevel.h"
#include "game/hazard/VLWaterSensor.h"
#include "game/shell/VLSettings.h"

using gametest::GameTest;
using Velloren::VLCharacter;
using Velloren::VLWaterLevel;

namespace {

// Compares the status alone, so equal statuses from different levels or attempts in the same list
// are added together.
int Count(const std::vector<engine::AnalyticsEvent>& events, const std::string& status) {
    int n = 0;
    for (auto& e : events) n += e.status == status ? 1 : 0;
    return n;
}

// Holds the water still `below` units under the lowest populated row (row 1 of the level the
// breath tests use), sends the character under, and returns that row's height. The water
// the test then moves about does not send it under again.
float Submerge(VLCharacter& c, float below) {
    c.gameObject().GetComponent<Velloren::VLWaterSensor>()->SetEnabled(false);
    auto& water = *VLWaterLevel::Instance;
    float rowY = Velloren::VLGrid::Instance->rows[1].blockGroups[0]->gameObject().position().y;
    // With a rise speed of 0 the surface moves only when a test calls SetPosition, which lets the
    // breath tests compute exact health values.
    water.riseSpeed = 0;
    // The surface has to be in place before Underwater(): the distance to the row at that moment
    // is the full breath the tests expect, for example healthMax 3 after Submerge(c, 3).
    water.gameObject().SetPosition({0, rowY - below, 0});
    c.Underwater();
    return rowY;
}

// One drag clears its one row, which pays 5 coins, and wins.
constexpr const char* kOneDragWin = R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","2"]})";

// What a kill would leave of the player's progress: the file and number stored and the coins
// paid (landed or to land).
struct Progress {
    // The tests build this by position, as in Progress{5, 6, 5}, so the order index, level, paid
    // must stay.
    int index, level, paid;
    bool operator==(const Progress&) const = default;
};

// Adding pending and landed coins keeps `paid` steady while coins move from one key to the other:
// 0 + 5 and 5 + 0 both give 5. Missing keys read as index 0, level 1 and no coins.
Progress StoredProgress(engine::World& world) {
    auto& store = world.store();
    return {store.GetInt("LEVELINDEX", 0), store.GetInt("LEVEL", 1),
            store.GetInt("COINS", 0) + store.GetInt("COINSPENDING", 0)};
}

}  // namespace

TEST_F(GameTest, WinIsStoredWithItsPayAtOnceAndShowsItsScreenOnSchedule) {
    WriteLevel(4, kOneDragWin);
    WriteLevel(5, R"({"Items":["0+1+0+1","1"]})");
    Start({}, {{"LEVELINDEX", 4}, {"LEVEL", 5}});
    WaitForBoard();
    Play("press 5 1\nmove 3 1\nframes 15\nrelease");
    // Every frame shows what a kill would leave: the level before with nothing paid, or the
    // next level with the row's pay, the change in one frame, the complete event with it.
    int frames = 0;
    // The state is checked before each step, so the frame right after the release is covered too.
    // The loop leaves without checking the frame on which gameIsWon turned true, which the check
    // after it does. If no win comes within 120 frames, the assertion below ends the test.
    while (!controller().gameIsWon && frames++ < 120) {
        const Progress stored = StoredProgress(*world);
        const bool paid = stored.paid > 0;
        ASSERT_EQ(stored.level, paid ? 6 : 5) << "frame " << frames;
        ASSERT_EQ(stored.index, paid ? 5 : 4);
        ASSERT_EQ(Count(world->Get<engine::Analytics>().events(), "complete"), paid ? 1 : 0);
        Frames(1);
    }
    ASSERT_TRUE(controller().gameIsWon);
    EXPECT_EQ(StoredProgress(*world), (Progress{5, 6, 5}));
    // The times passed to at() below count from this moment.
    double won = world->time().time;
    EXPECT_FALSE(controller().enabled()) << "no more drags once the level is won";
    auto& audio = world->Get<engine::Audio>();
    audio.ClearPlays();
    // An ASSERT inside a lambda returns from the lambda only, so the test goes on after a failed
    // wait. The 1e-6 keeps rounding in the summed frame times from costing an extra frame.
    auto at = [&](double t) {
        ASSERT_TRUE(RunUntil([&] { return world->time().time >= won + t - 1e-6; }, 10 * 60))
            << "game time stands still before " << t << " s";
    };
    // Frames are 1/60 s apart, so the first one at or after 0.68 s comes before 0.697 s, still
    // short of the 0.7 s at which the screen is due. The 3.68 s check before the reload works the
    // same way.
    at(0.68);
    EXPECT_FALSE(level().winCanvas) << "an end screen is made when it first shows";
    EXPECT_TRUE(level().isGameRunning);
    at(0.7);
    EXPECT_TRUE(WinShown());
    EXPECT_TRUE(level().winEffect->activeSelf());
    EXPECT_FALSE(level().isGameRunning);
    EXPECT_FALSE(VLWaterLevel::Instance->waterBlocker->activeSelf()) << "the win hides the blocker";
    at(0.8);
    ASSERT_FALSE(audio.plays().empty());
    EXPECT_EQ(audio.plays().back().clip, "Win");
    at(1.2);
    EXPECT_EQ(level().progressBar->currentState(), "Complete");
    at(3.68);
    EXPECT_EQ(level().levelIndex, 4) << "the level played stays until the reload";
    at(3.7);
    Frames(1);
    EXPECT_EQ(StoredProgress(*world), (Progress{5, 6, 5})) << "the reload stores nothing more";
    EXPECT_EQ(level().levelIndex, 5);
    EXPECT_EQ(level().level, 6);
    EXPECT_FALSE(WinShown());
    EXPECT_EQ(Count(world->Get<engine::Analytics>().events(), "complete"), 1);
}

// The player closes the game at moments of the 3 s between the win and the reload; the next
// start plays the next level with the row paid once, and the won level was completed once.
TEST_F(GameTest, AQuitAfterAWinStartsTheNextLevelWithTheLevelPaidOnce) {
    WriteLevel(4, kOneDragWin);
    WriteLevel(5, kOneDragWin);
    // 0.0, 0.35 and 0.69 fall before the win screen at 0.7 s, 2.0 while it is up, and 3.6 just
    // before the reload at 3.7 s.
    for (double after : {0.0, 0.35, 0.69, 2.0, 3.6}) {
        SCOPED_TRACE("quit " + std::to_string(after) + " s after the win");
        // Each round needs an empty data folder: a queue left by the round before would add its
        // own "complete" event to the count below.
        std::filesystem::remove_all(root / "data");
        std::filesystem::create_directories(root / "data");
        Start({}, {{"LEVELINDEX", 4}, {"LEVEL", 5}});
        WaitForBoard();
        Play("press 5 1\nmove 3 1\nframes 15\nrelease");
        for (int f = 0; f < 120 && !controller().gameIsWon; ++f) Frames(1);
        ASSERT_TRUE(controller().gameIsWon);
        Play("wait " + std::to_string(after) + "\nquit");
        ASSERT_TRUE(world->quitting());
        Stop();

        // No stored values are passed this time, so what this run knows of the win comes from what
        // the first run left behind.
        Start();
        Frames(2);
        EXPECT_EQ(level().levelIndex, 5);
        EXPECT_EQ(level().level, 6);
        EXPECT_EQ(level().coinResource->value, 5) << "the coins in the air landed at the quit";
        EXPECT_EQ(StoredProgress(*world), (Progress{5, 6, 5}));
        // The default of -1 tells a missing key from a stored 0, so this passes only if the key
        // was written.
        EXPECT_EQ(world->store().GetInt("COINSPENDING", -1), 0);
        std::string queued =
            engine::Files::ReadText((root / "data" / "analytics.jsonl").string()).value_or("");
        size_t completes = 0;
        // The quotes are part of the search text, so a longer word that contains it does not
        // count. A missing file reads as an empty string, gives 0 matches and fails the check
        // below.
        for (size_t at = queued.find("\"complete\""); at != std::string::npos;
             at = queued.find("\"complete\"", at + 1))
            ++completes;
        EXPECT_EQ(completes, 1u) << queued;
        Stop();
    }
}

// Both stored numbers start at the largest int, where adding 1 for the next level would overflow.
// No level file is written for that index, so the drag is played on level 3.
TEST_F(GameTest, TheStoredLevelNumberSaturatesInsteadOfOverflowing) {
    constexpr int kLast = std::numeric_limits<int>::max();
    WriteLevel(3, R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","2"]})");
    Start({}, {{"LEVELINDEX", kLast}, {"LEVEL", kLast}});
    WaitForBoard();
    // Five seconds cover the clear and the 3.7 s from the win to the reload, so the checks below
    // see the reloaded level.
    Play("press 5 1\nmove 3 1\nframes 15\nrelease\nwait 5");
    EXPECT_EQ(world->store().GetInt("LEVEL", 0), kLast);
    EXPECT_EQ(level().level, kLast) << "the reloaded level keeps the last number";
    EXPECT_EQ(world->store().GetInt("LEVELINDEX", 0), 3) << "no such file: the fallback";
}

TEST_F(GameTest, ProgressBarTargetsTheClearedShareAndMovesOnlyWhileRunning) {
    WriteLevel(0, R"({"Items":["0+1+0+1","1"]})");
    Start();
    Frames(1);
    level().progressValueMax = 40;
    // The argument is what is left, not what is cleared: with 24 of 40 remaining, the target is
    // (40 - 24) / 40 = 0.4.
    level().UpdateProgressBar(24);
    EXPECT_FLOAT_EQ(level().progressTargetValue, 0.4f);
    Frames(10);
    EXPECT_EQ(level().progressValue, 0) << "the bar waits for the board to appear";
    WaitForBoard();
    EXPECT_NEAR(level().progressValue, 0.4f, 0.01f);
}

TEST_F(GameTest, ProgressBarShowsTheRealProgressFromTheFirstFrameAndOnlyMovesForward) {
    WriteLevel(0, R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","2"]})");
    WriteLevel(1, R"({"Items":["0+1+0+1","1"]})");
    Start();
    // The Ref turns false once its object is destroyed, which is how the loop below notices the
    // reload. A raw pointer would dangle there.
    engine::Ref<engine::GameObject> fill(world->FindObject("Fill"));
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->localScale().x, 0) << "nothing cleared yet";
    WaitForBoard();
    EXPECT_EQ(fill->localScale().x, 0);
    Play("press 5 1\nmove 3 1\nframes 15\nrelease");
    // Through the clear, the win and its screen, up to the reload.
    float shown = 0, most = 0;
    // Six seconds outlast the 3.7 s from the win to the reload. `fill` is tested again before each
    // read, because the frame just run may have destroyed it.
    for (int i = 0; i < 6 * 60 && fill; ++i) {
        float x = fill->localScale().x;
        EXPECT_GE(x, shown - 1e-6f) << "frame " << i;
        shown = x;
        // The largest value is kept because the bar itself is gone by the time it is checked.
        most = std::max(most, x);
        Frames(1);
    }
    EXPECT_FALSE(fill) << "the next level was loaded";
    EXPECT_FLOAT_EQ(most, 1) << "a won level shows a full bar";
}

TEST_F(GameTest, TwoCharactersDrowningTogetherLoseTheLevelOnceAndStoreNothing) {
    WriteLevel(0, kOneDragWin);
    Start();
    WaitForBoard();
    auto characters = world->FindComponents<VLCharacter>(true);
    ASSERT_EQ(characters.size(), 2u);
    for (auto* c : characters) {
        c->gameObject().SetActive(true);
        Frames(1);
        c->Underwater();
    }
    auto& audio = world->Get<engine::Audio>();
    audio.ClearPlays();
    auto& haptics = world->Get<engine::Haptics>();
    haptics.ClearPulses();
    // No frame runs between the two calls or before the check after them, so both characters die
    // within SetHealth() itself, in the same frame. The second death therefore meets a level that
    // is already lost. -1.5 is past the limit of -1.
    for (auto* c : characters) c->SetHealth(-1.5f);
    for (auto* c : characters) EXPECT_FALSE(c->enabled()) << "both drowned";
    Play("wait 1");
    int loses = 0;
    for (auto& p : audio.plays()) loses += p.clip == "Lose" ? 1 : 0;
    EXPECT_EQ(loses, 1);
    EXPECT_EQ(std::count(haptics.pulses().begin(), haptics.pulses().end(), engine::HapticKind::Failure), 1);
    EXPECT_EQ(Count(world->Get<engine::Analytics>().events(), "fail"), 1);
    EXPECT_TRUE(LoseShown());
    EXPECT_FALSE(level().winCanvas) << "a loss makes no win screen";
    EXPECT_FALSE(controller().enabled()) << "no more drags once the level is lost";
    Play("wait 3");
    // The default of -1 shows that the key was never written, which a default of 0 could not tell
    // from a stored level 0.
    EXPECT_EQ(world->store().GetInt("LEVELINDEX", -1), -1) << "a loss stores nothing";
    EXPECT_FALSE(LoseShown()) << "the same level again";
    EXPECT_EQ(level().levelIndex, 0);
    EXPECT_EQ(Count(world->Get<engine::Analytics>().events(), "fail"), 1);
}

// A character drowns while the release that empties the board resolves: the attempt is
// lost, and the row that clears after the loss pays but wins nothing.
TEST_F(GameTest, ABoardEmptiedAfterALossWinsNothing) {
    WriteLevel(4, kOneDragWin);
    Start({}, {{"LEVELINDEX", 4}, {"LEVEL", 5}});
    WaitForBoard();
    VLCharacter* c = world->FindComponents<VLCharacter>()[0];
    c->Underwater();
    Play("press 5 1\nmove 3 1\nframes 15\nrelease");
    // The release has been played but the row has not cleared yet, so the loss comes first.
    // gameIsWon still turns true afterwards, so it means an empty board here and not a won
    // attempt.
    c->SetHealth(-1.5f);
    Play("wait 2");
    EXPECT_TRUE(controller().gameIsWon) << "the board is empty";
    EXPECT_FALSE(WinShown());
    EXPECT_TRUE(LoseShown());
    // Index and level stay at 4 and 5, while the 5 coins for the row are kept in spite of the
    // loss.
    EXPECT_EQ(StoredProgress(*world), (Progress{4, 5, 5}));
    EXPECT_EQ(Count(world->Get<engine::Analytics>().events(), "complete"), 0);
    Play("wait 2");
    EXPECT_EQ(level().levelIndex, 4) << "the same level again";
}

TEST_F(GameTest, RisingWaterSendsEachCharacterUnderOnceWithOnePulse) {
    WriteLevel(0, R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","2"]})");
    Start();
    WaitForBoard();
    auto& haptics = world->Get<engine::Haptics>();
    auto rigid = [&] {
        return std::count(haptics.pulses().begin(), haptics.pulses().end(), engine::HapticKind::RigidImpact);
    };
    // The pulse list also holds what came before the water moved, so only the difference from this
    // count is checked.
    const auto before = rigid();
    auto& water = *VLWaterLevel::Instance;
    // From its old target the surface needs 3 / 2 = 1.5 s to reach the new one, well within the
    // 600 frames allowed below.
    water.riseSpeed = 2;
    water.waterLevel += 3;
    auto characters = world->FindComponents<VLCharacter>();
    auto under = [&] {
        return std::count_if(characters.begin(), characters.end(),
                             [](VLCharacter* c) { return c->isUnderwater; });
    };
    for (int f = 0; f < 600 && under() < static_cast<long>(characters.size()); ++f) Frames(1);
    ASSERT_EQ(under(), static_cast<long>(characters.size()));
    Play("wait 2");  // the surface goes on past them
    EXPECT_EQ(rigid() - before, static_cast<long>(characters.size())) << "one pulse each, once";
}

TEST_F(GameTest, CharacterBreathFollowsTheWaterAndDiesBelowMinusOne) {
    WriteLevel(0, R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","2"]})");
    Start();
    WaitForBoard();
    VLCharacter* c = world->FindComponents<VLCharacter>()[0];
    auto& water = *VLWaterLevel::Instance;
    float rowY = Submerge(*c, 3);
    EXPECT_FLOAT_EQ(c->healthMax, 3);
    EXPECT_EQ(c->FaceIndex(), 3);
    // Health is the row's height minus the surface's, so a surface 2.5 below the row leaves 2.5.
    // The expected faces are that value rounded up, but not below 0: 2.5 gives 3, 0.5 gives 1, and
    // -1 gives 0. At exactly -1 the character is still alive.
    struct Case {
        float above;  // surface height relative to the row
        int face;
    } cases[] = {{-2.5f, 3}, {-1.5f, 2}, {-0.5f, 1}, {0, 0}, {1, 0}};
    for (auto k : cases) {
        water.gameObject().SetPosition({0, rowY + k.above, 0});
        // The character picks up the moved surface during a frame, so health is stale until one
        // has run.
        Frames(1);
        EXPECT_NEAR(c->health, -k.above, 1e-4f) << k.above;
        EXPECT_EQ(c->FaceIndex(), k.face) << k.above;
        EXPECT_TRUE(c->enabled()) << "alive at " << k.above;
    }
    water.gameObject().SetPosition({0, rowY + 1.01f, 0});
    Frames(1);
    EXPECT_FALSE(c->enabled()) << "dead once the water is more than 1 above the row";
    EXPECT_EQ(c->FaceIndex(), -2);
    EXPECT_FLOAT_EQ(c->health, -1.01f);
}

TEST_F(GameTest, BreathIsHeldFullWhileTheLevelIsNotRunning) {
    WriteLevel(0, R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","2"]})");
    Start();
    WaitForBoard();
    VLCharacter* c = world->FindComponents<VLCharacter>()[0];
    auto& water = *VLWaterLevel::Instance;
    float rowY = Submerge(*c, 2);
    // In a running level this surface would leave a health of -0.5. With the level stopped, health
    // is expected to stay at healthMax.
    water.gameObject().SetPosition({0, rowY + 0.5f, 0});
    level().isGameRunning = false;
    Frames(1);
    EXPECT_FLOAT_EQ(c->health, c->healthMax);
    EXPECT_TRUE(c->enabled());
}

TEST_F(GameTest, WaterRisesAtItsSpeedNeverSinksAndTheBlockerTracksTheLowestRow) {
    WriteLevel(0, R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","2"]})");
    Start();
    WaitForBoard();
    auto& water = *VLWaterLevel::Instance;
    float rowY = GroupAt(1, 5)->gameObject().position().y;
    EXPECT_FLOAT_EQ(water.waterLevel, rowY - 4) << "placed 0.4 s after the build";
    EXPECT_FLOAT_EQ(water.waterBlocker->position().y, rowY) << "even while hidden it tracks the row";
    water.riseSpeed = 0.2f;
    // From 0 to 1 at 0.2 units a second takes 5 s. The arrival can only be seen at the end of a
    // frame, hence the tolerance of 1/60 s below.
    water.gameObject().SetPosition({0, 0, 0});
    water.waterLevel = 1;
    double start = world->time().time;
    ASSERT_TRUE(RunUntil([&] { return water.gameObject().position().y >= 1; }, 4 * 5 * 60))
        << "the water never rises to its target";
    EXPECT_NEAR(world->time().time - start, 5.0, 1.0 / 60 + 1e-6);
    Frames(30);
    // A frame's step is 0.2 / 60, about 0.0033. The last step may carry the surface past the
    // target, since it is not cut to land exactly on it.
    EXPECT_LT(water.gameObject().position().y, 1 + 0.2f / 60 + 1e-5f) << "at most one step past the target";
    water.waterLevel = -3;
    float before = water.gameObject().position().y;
    Frames(30);
    EXPECT_EQ(water.gameObject().position().y, before) << "a target below the surface leaves it";
}
