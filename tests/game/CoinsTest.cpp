/*
 * Follows coins from a cleared row to the balance on disk. A burst books its whole pay as pending
 * at once, and each landing moves a share into the counter's value; the store keeps both, and the
 * total earned, under COINS, COINSPENDING and COINSTOTAL. The Coins tests play the game scene,
 * Saving adds a look at the store file itself and at what happens when it cannot be written, and
 * Counter runs one counter alone in a small world. A counter loads its stored amount in its first
 * frame, so a test that reads a loaded amount runs a frame first.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/Audio.h"
#include "engine/Haptics.h"
#include "engine/Label.h"
#include "engine/Notices.h"
#include "game/coins/VLResource.h"
#include "game/flow/VLBonus.h"
#include "support/Disk.h"
#include "support/RunFramesUntil.h"
#include "support/StoreFile.h"

using gametest::GameTest;
using Velloren::VLResource;

namespace {

// Two rows with a two-cell gap at the right; dragging the group of row 2 under the gaps sends
// it up into row 0, and the group below it follows into row 1: one move clears both rows.
constexpr const char* kTwoRows = R"({"Items":["0+6+0+1","0+6+1+2","0+2+2+3","6+2+3+4","4"]})";
constexpr const char* kTwoRowMove = "press 0 2\nmove 6 2\nframes 40\nrelease";

std::vector<std::string> Names(const std::vector<engine::HapticKind>& kinds) {
    std::vector<std::string> out;
    for (auto k : kinds) out.push_back(engine::HapticKindName(k));
    return out;
}

class Coins : public GameTest {
protected:
    // Looked up on each call, since a restart or a reload puts another counter in the place of the
    // old one.
    VLResource& counter() { return *level().coinResource; }
    std::vector<std::string> Pulses() { return Names(world->Get<engine::Haptics>().pulses()); }
    int Stored(const std::string& key) { return world->store().GetInt(key, 0); }
    // Frames until no coin is in the air.
    void Land() {
        // The limit of 600 frames, ten seconds at 60 a second, turns a coin that never lands into
        // a failure instead of an endless loop.
        for (int i = 0; i < 600 && counter().flyingCoins() > 0; ++i) Frames(1);
        ASSERT_EQ(counter().flyingCoins(), 0);
    }
    // The coin copies of a burst that has just started, by their index in the burst.
    std::vector<engine::Ref<engine::GameObject>> Burst(int count) {
        // A coin can be gone while the test still holds it, so refs are kept, which can be tested
        // before use. The first children are the burst's coins only if none of an earlier burst
        // are left.
        std::vector<engine::Ref<engine::GameObject>> coins;
        auto& children = counter().gameObject().children();
        for (int i = 0; i < count; ++i) coins.emplace_back(children.at(static_cast<size_t>(i)).get());
        return coins;
    }
    // The game scene on a board that stays still, past the counter's first frame.
    void StartStill(std::initializer_list<std::pair<const char*, int>> stored = {}) {
        WriteLevel(0, kTwoRows);
        Start({}, stored);
        Frames(2);
    }
    // Flies a burst as the level manager does, from a board point to the counter's coin.
    void Collect(int value, int amount, float spread) {
        engine::Vec3 to = counter().resourceObject->position();
        // value is the pay and amount the number of coins that share it: Collect(15, 5, 50) sends
        // five coins worth 3 each.
        counter().CollectResource(value, {200, 900, 10}, to, amount, spread, 0.8f, 1.2f);
    }
};

}  // namespace

TEST_F(Coins, TwoRowMovePaysFiveThenTenAndKeepsThemAcrossARestart) {
    WriteLevel(0, kTwoRows);
    // The win leads to the second level, and the second Start below loads it.
    WriteLevel(1, kTwoRows);
    Start();
    WaitForBoard();
    world->Get<engine::Haptics>().ClearPulses();
    world->Get<engine::Audio>().ClearPlays();
    Play(kTwoRowMove);
    // A burst puts its whole pay into the pending pay at once; landings only move it over.
    std::vector<int> bursts;
    int paid = counter().value + counter().pendingValue();
    std::vector<std::string> streakShown;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        if (int now = counter().value + counter().pendingValue(); now != paid) bursts.push_back(now - paid);
        paid = counter().value + counter().pendingValue();
        std::string shown = level().streakObject->ShownText();
        // A popup stays up for many frames; a text is noted only when it differs from the last one
        // noted.
        if (!shown.empty() && (streakShown.empty() || streakShown.back() != shown))
            streakShown.push_back(shown);
        EXPECT_EQ(Stored("COINS"), counter().value) << "the balance shown is the balance stored";
        EXPECT_EQ(Stored("COINSPENDING"), counter().pendingValue());
    }
    EXPECT_EQ(bursts, (std::vector<int>{5, 10}));
    EXPECT_EQ(streakShown, (std::vector<std::string>{"2X"})) << "only the second row shows its streak";
    EXPECT_EQ(level().perfectObject->ShownText(), "");
    EXPECT_EQ(Stored("COINS"), 15);
    EXPECT_EQ(Stored("COINSTOTAL"), 15);
    EXPECT_EQ(Stored("COINSPENDING"), 0);
    EXPECT_EQ(counter().valueText->text, "15");
    out.str("");
    Play("dump");
    auto snapshot = nlohmann::json::parse(out.str());
    EXPECT_EQ(snapshot["coins"], (nlohmann::json{{"value", 15}, {"total", 15}, {"text", "15"}}));
    EXPECT_EQ(snapshot["flyingCoins"], 0);
    EXPECT_EQ(snapshot["popups"], (nlohmann::json{{"streak", ""}, {"perfect", ""}}));

    // Each clear fires its pair; the slides' selections and the coins' light impacts fall
    // between them.
    std::vector<std::string> pulses = Pulses();
    // With the selections gone, the pulse right after a success is the strength of the same clear.
    std::erase(pulses, "selection");
    std::vector<std::string> pairs;
    for (size_t i = 0; i + 1 < pulses.size(); ++i)
        if (pulses[i] == "success") pairs.push_back(pulses[i + 1]);
    EXPECT_EQ(pairs, (std::vector<std::string>{"light_impact", "medium_impact"}));
    // One from the first clear's pair and one for each of the 2 x 5 coins; the second clear's pair
    // has a medium impact.
    EXPECT_EQ(std::count(pulses.begin(), pulses.end(), "light_impact"), 1 + 10);
    int coinSounds = 0;
    for (auto& p : world->Get<engine::Audio>().plays()) coinSounds += p.clip.rfind("Coin", 0) == 0;
    EXPECT_EQ(coinSounds, 10);

    // The win stored the next level (level 2, where the tutorial would send the player back).
    Stop();
    Start();
    SkipTutorial();
    Frames(1);
    EXPECT_EQ(level().levelIndex, 1);
    EXPECT_EQ(counter().value, 15);
    EXPECT_EQ(counter().TotalEarned, 15);
    EXPECT_EQ(counter().valueText->text, "15");
}

TEST_F(Coins, RowPayFollowsStreakAndPerfectWithItsPopupsAndPulses) {
    // The pay is coins times streak, and a perfect clear sends 10 coins instead of 5: streak 2 and
    // perfect give 10 x 2 = 20. A perfect clear is a heavy impact even at streak 1.
    struct Case {
        int streak;
        bool perfect;
        int coins, pay;
        const char *streakText, *perfectText, *strength;
    } cases[] = {
        {1, false, 5, 5, "", "", "light_impact"},
        {3, false, 5, 15, "3X", "", "heavy_impact"},
        {1, true, 10, 10, "", "PERFECT!", "heavy_impact"},
        {2, true, 10, 20, "2X", "PERFECT!", "heavy_impact"},
    };
    // Switching vibrations off must silence the pulses and nothing else; popups, sound and pay are
    // checked the same in both rounds.
    for (bool vibrations : {true, false}) {
        WriteLevel(0, kTwoRows);
        Start({}, {{"SettingsVibrations", vibrations ? 1 : 0}});
        WaitForBoard();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "streak " << c.streak << (c.perfect ? " perfect" : "")
                                            << (vibrations ? "" : " without vibrations"));
            world->Get<engine::Haptics>().ClearPulses();
            world->Get<engine::Audio>().ClearPlays();
            int before = counter().value;
            level().streak = c.streak;
            // No frame runs before the next checks: coins, popups, pulses and sound must be there
            // when CollectCoins returns.
            level().CollectCoins(grid().gameObject().TransformPoint({1, 0, 0}), c.perfect);
            EXPECT_EQ(counter().flyingCoins(), c.coins);
            EXPECT_EQ(level().streak, c.streak + 1);
            EXPECT_EQ(level().streakObject->ShownText(), c.streakText);
            EXPECT_EQ(level().perfectObject->ShownText(), c.perfectText);
            EXPECT_EQ(Pulses(), vibrations ? (std::vector<std::string>{"success", c.strength})
                                           : std::vector<std::string>{});
            // The sound is named after the streak before it went up: at streak 3 it is Clear3,
            // though streak is 4 by now.
            EXPECT_EQ(world->Get<engine::Audio>().plays().at(0).clip, "Clear" + std::to_string(c.streak));
            Land();
            EXPECT_EQ(counter().value - before, c.pay);
            // One light impact per coin, and one more if the clear's own strength is light: 5 + 1
            // in the first case, 5 in the second.
            EXPECT_EQ(
                std::count(world->Get<engine::Haptics>().pulses().begin(),
                           world->Get<engine::Haptics>().pulses().end(), engine::HapticKind::LightImpact),
                vibrations ? c.coins + (c.strength == std::string("light_impact")) : 0);
            Play("wait 1.5");
            EXPECT_EQ(level().streakObject->ShownText(), "") << "faded out";
            EXPECT_EQ(level().perfectObject->ShownText(), "");
        }
    }
}

TEST_F(Coins, CoinsLeaveInTheOrderTheyStartedThreeHundredthsApart) {
    StartStill();
    Collect(15, 5, 50);
    auto coins = Burst(5);
    const int64_t start = world->time().frameCount;
    // -1 stands for a coin not yet seen leaving, so only the first frame past 0.8 is recorded.
    std::vector<double> leaves(5, -1);
    // In the scatter a coin grows towards 0.8 and no further; on its way it grows towards 1.
    for (int f = 0; f < 60; ++f) {
        for (int i = 0; i < 5; ++i)
            if (leaves[i] < 0 && coins[i] && coins[i]->localScale().x > 0.8f + 1e-4f)
                leaves[i] = static_cast<double>(world->time().frameCount - start) / 60;
        Frames(1);
    }
    // Coin 0 leaves last, at 0.4 s, and coin 4 first, at 0.4 - 0.12 = 0.28 s. A departure is
    // noticed only between frames, hence the tolerance of one frame.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(leaves[i], 0.4 - 0.03 * i, 1.0 / 60 + 1e-6) << "coin " << i;
    Land();
    EXPECT_EQ(counter().value, 15);

    // Scatter time is capped at 0.6 s: of 22 coins the one delayed 20 x 0.03 s (just under 0.6
    // in floats) still scatters for a step, the one delayed 0.63 s goes straight away.
    Collect(22, 22, 50);
    coins = Burst(22);
    // The scale moves as a vector along the diagonal: each axis by the step over root 3.
    const float axis = world->time().deltaTime / std::sqrt(3.0f);
    // No frame has run since Collect, so the first step of growth is taken within that call, at
    // speed 6 in the scatter and 10 on the way. With a frame of 1/60 s axis is about 0.0096, which
    // gives 0.108 here and 0.146 for coin 21.
    EXPECT_NEAR(coins[20]->localScale().x, 0.05f + 6 * axis, 1e-5f);
    EXPECT_NEAR(coins[21]->localScale().x, 0.05f + 10 * axis, 1e-5f);

    // Without spread every coin is on its way at once, from the scale of 0.05.
    Land();
    Collect(3, 3, 0);
    for (auto& coin : Burst(3)) EXPECT_NEAR(coin->localScale().x, 0.05f + 10 * axis, 1e-5f);
    Land();
    EXPECT_EQ(counter().value, 15 + 22 + 3);
}

TEST_F(Coins, ScatterWaitsForGameTimeWhileCoinsMoveOnRealTime) {
    StartStill();
    Collect(5, 5, 50);
    auto coins = Burst(5);
    world->time().timeScale = 0;
    const engine::Vec3 at = coins[0]->position();
    const float scale = coins[0]->localScale().x;
    Frames(120);
    EXPECT_EQ(counter().flyingCoins(), 5) << "no scatter time runs down";
    EXPECT_NE(coins[0]->position(), at) << "positions follow real time";
    EXPECT_EQ(coins[0]->localScale().x, scale) << "growth is game time";
    // Without game time the scatter never ends and Land would run into its limit.
    world->time().timeScale = 1;
    Land();
    EXPECT_EQ(counter().value, 5);
}

TEST_F(Coins, APayThatDoesNotDivideEvenlyPaysItsRestWithTheLastCoin) {
    StartStill();
    Collect(7, 3, 0);
    // A coin whose picture is gone (at the end of the frame) lands on its next step, so they
    // can be landed one by one.
    std::vector<int> landed;
    int last = counter().value;
    for (auto& coin : Burst(3)) {
        world->Destroy(*coin);
        // The first frame ends with the coin destroyed, the second lets it land.
        Frames(2);
        landed.push_back(counter().value - last);
        last = counter().value;
    }
    // 7 / 3 is 2 with a rest of 1, so the shares are 2, 2 and 2 + 1. Burst lists the last coin
    // started first.
    EXPECT_EQ(landed, (std::vector<int>{3, 2, 2})) << "the last one started carries the rest";
    EXPECT_EQ(Stored("COINSTOTAL"), 7);
    Collect(5, 0, 50);
    EXPECT_EQ(counter().flyingCoins(), 0) << "no coins, no pay";
    EXPECT_EQ(Stored("COINSPENDING"), 0);
}

TEST_F(Coins, CoinsInTheAirAreCreditedWhenTheSceneReloadsOrTheProgramEnds) {
    StartStill({{"COINS", 100}, {"COINSTOTAL", 400}});
    Collect(10, 5, 50);
    // 38 frames, about 0.63 s, catch the burst with some of its five coins landed and some still
    // in the air, as the asserts confirm.
    Frames(38);
    ASSERT_GT(counter().flyingCoins(), 0);
    ASSERT_GT(counter().value, 100) << "some have landed";
    ASSERT_LT(counter().value, 110) << "some have not";
    // Value and pending pay add up to 110 while the coins land, since a landing takes from one
    // what it gives to the other.
    EXPECT_EQ(Stored("COINSPENDING"), 110 - counter().value) << "the unlanded pay is in the store";
    level().RestartLevel();
    Frames(1);
    EXPECT_EQ(Stored("COINS"), 110);
    EXPECT_EQ(Stored("COINSTOTAL"), 410);
    EXPECT_EQ(Stored("COINSPENDING"), 0);
    Frames(1);
    EXPECT_EQ(counter().value, 110) << "the reloaded counter shows it";

    Collect(10, 5, 50);
    Frames(30);
    Stop();
    Start();
    // No frame has run since Start, so the sum was written by Stop and not by a new counter taking
    // up pending pay.
    EXPECT_EQ(Stored("COINS"), 120) << "the end of the program lands them";
    EXPECT_EQ(Stored("COINSTOTAL"), 420);
}

TEST_F(Coins, AKilledRunLeavesItsUnlandedPayForTheNextStart) {
    StartStill();
    Collect(10, 5, 50);
    Frames(38);
    ASSERT_GT(counter().value, 0);
    ASSERT_GT(counter().flyingCoins(), 0);
    // What a kill leaves on disk: everything committed so far, nothing the end of the
    // program would have written.
    // The store keeps a write-ahead log beside its file: a kill leaves both.
    namespace fs = std::filesystem;
    const fs::path db = root / "data" / "store.db";
    const fs::path crashed = root / "crashed";
    fs::create_directories(crashed);
    // The -shm file is left out, since SQLite rebuilds it from the log.
    for (const char* suffix : {"", "-wal"})
        if (fs::exists(db.string() + suffix))
            fs::copy_file(db.string() + suffix, crashed / ("store.db" + std::string(suffix)));
    const int shown = counter().value;
    // Stop lands the coins in the old files, so it must come before they are replaced; shown was
    // read earlier for the same reason.
    Stop();
    // A log left from the regular end must not meet the copied database.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(db.string() + suffix);
    for (const auto& f : fs::directory_iterator(crashed))
        fs::copy_file(f.path(), root / "data" / f.path().filename());
    Start();
    // Still without a frame: the store holds the landed part, and the pending part is added in the
    // first frame below.
    EXPECT_EQ(Stored("COINS"), shown) << "the landed coins, no more";
    Frames(1);
    EXPECT_EQ(counter().value, 10);
    EXPECT_EQ(counter().TotalEarned, 10);
    EXPECT_EQ(Stored("COINS"), 10);
    EXPECT_EQ(Stored("COINSPENDING"), 0);
}

namespace {

// A counter on its own in a world with a store in memory, its amount and refill on labels.
class Counter : public ::testing::Test {
protected:
    // No frame runs here, so a test can still fill the store and set fields before the counter
    // loads.
    Counter() {
        auto& o = world.CreateObject({.name = "Counter"});
        r = &o.AddComponent<VLResource>();
        r->resourceCode = "GEMS";
        r->valueText = o.AddComponent<engine::Label>();
        r->refillText = world.CreateObject({.name = "Refill"}).AddComponent<engine::Label>();
    }
    void Frame() { world.RunFrame(1.0f / 60.0f); }

    engine::World world{engine::WorldConfig{.logToStderr = false}};
    VLResource* r;
};

}  // namespace

TEST_F(Counter, LabelsGroupThousandsOrShowTheCap) {
    struct Case {
        int value;
        const char* text;
    } grouped[] = {{0, "0"},          {999, "999"},
                   {1000, "1,000"},   {1234567, "1,234,567"},
                   {-1234, "-1,234"}, {INT_MIN, "-2,147,483,648"}};
    // INT_MIN has no positive counterpart in an int, so a plain sign change before grouping would
    // overflow.
    for (auto c : grouped) EXPECT_EQ(VLResource::GroupedText(c.value), c.text);
    // The store has no GEMS key, so the first frame leaves this value as it is.
    r->value = 1234567;
    Frame();
    EXPECT_EQ(r->valueText->text, "1,234,567");
    EXPECT_EQ(r->value, 1234567) << "no cap, no clamp";
    struct Short {
        int value;
        const char* text;
    } shortForms[] = {{999, "999"},      {1000, "1.0K"},      {1234, "1.2K"},    {99999, "99K"},
                      {999999, "999K"},  {1000000, "1.0M"},   {1290000, "1.2M"}, {12345678, "12M"},
                      {INT_MAX, "2.1B"}, {-1234567, "-1.2M"}, {INT_MIN, "-2.1B"}};
    // Digits are cut off, not rounded: 1290000 gives 1.2M, and 999999 stays at 999K instead of
    // becoming 1000K. One decimal is shown below ten units, none from there on.
    for (auto c : shortForms) EXPECT_EQ(VLResource::ShortText(c.value), c.text);
    r->shortFormFrom = 100000;
    r->UpdateResourceUI();
    EXPECT_EQ(r->valueText->text, "1.2M") << "the place fits six digits";
    r->value = 99999;
    r->UpdateResourceUI();
    EXPECT_EQ(r->valueText->text, "99,999");
    r->valueMax = 10;
    // With a second argument SetResource leaves the store alone; the one-argument call below also
    // writes the amount and the total.
    r->SetResource(14, 3);
    EXPECT_EQ(r->valueText->text, "10/10");
    EXPECT_FALSE(world.store().HasKey("GEMS")) << "shown, not stored";
    r->SetResource(7);
    EXPECT_EQ(world.store().GetInt("GEMS", 0), 7) << "set and stored";
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(world.store().GetInt("GEMSTOTAL", -1), 0) << "the total stored unchanged";
}

TEST_F(Counter, AdditionsStayWithinTheCapAboveZeroAndInThirtyTwoBits) {
    world.store().SetInts({{"GEMS", 9}, {"GEMSTOTAL", 40}});
    Frame();
    EXPECT_EQ(r->value, 9) << "loaded from the store";
    r->valueMax = 10;
    // 9 + 5 is cut to 10, yet the total rises by the full 5, from 40 to 45.
    r->AddToResource(5);
    EXPECT_EQ(world.store().GetInt("GEMS", 0), 10) << "the cap is stored, not the sum";
    EXPECT_EQ(world.store().GetInt("GEMSTOTAL", 0), 45);
    EXPECT_EQ(r->valueText->text, "10/10");
    r->AddToResource(-3);
    EXPECT_EQ(r->value, 7);
    EXPECT_EQ(r->TotalEarned, 45) << "a loss earns nothing";
    r->AddToResource(-30);
    EXPECT_EQ(world.store().GetInt("GEMS", -1), 0) << "never below 0";

    // 0 means no cap. From a value of 0 the first addition gives INT_MAX - 1 and the second would
    // pass the limit; the total, at 45, passes it with the first.
    r->valueMax = 0;
    r->AddToResource(INT_MAX - 1);
    r->AddToResource(5);
    EXPECT_EQ(world.store().GetInt("GEMS", 0), INT_MAX) << "saturates";
    EXPECT_EQ(world.store().GetInt("GEMSTOTAL", 0), INT_MAX);
    EXPECT_EQ(r->valueText->text, "2,147,483,647");
}

TEST_F(Counter, RefillCountsDownInMinutesThenSecondsAndStopsWhenFull) {
    r->refillable = true;
    r->refillAmount = 5;
    r->refillTime = 90;
    r->valueMax = 12;
    r->value = 3;
    r->UpdateRefill();
    EXPECT_EQ(r->refillText->text, "5 more in 1m 30s");
    // From 60 s up the text has minutes and seconds, below that rounded seconds: 59.6 becomes 60s
    // and 59.4 becomes 59s.
    struct Case {
        float time;
        const char* text;
    } seconds[] = {
        {60, "5 more in 1m 0s"}, {59.6f, "5 more in 60s"}, {59.4f, "5 more in 59s"}, {0.5f, "5 more in 1s"}};
    for (auto c : seconds) EXPECT_EQ(VLResource::RefillText(5, c.time), c.text) << c.time;

    Frame();
    EXPECT_EQ(r->refillText->text, "5 more in 1m 29s") << "a frame of game time";
    ASSERT_TRUE(testsupport::RunFramesUntil(
        world, [&] { return r->refillTime <= 60; }, 2 * 60 * 60))
        << "the wait never came down to a minute";
    EXPECT_EQ(r->value, 3);
    // One frame more brings the time surely below 60, where about 59.98 is rounded up to 60s.
    Frame();
    EXPECT_EQ(r->refillText->text, "5 more in 60s");
    ASSERT_TRUE(testsupport::RunFramesUntil(
        world, [&] { return r->value != 3; }, 2 * 60 * 60))
        << "no refill came";
    EXPECT_EQ(r->value, 8);
    EXPECT_EQ(world.store().GetInt("GEMS", 0), 8);
    EXPECT_FALSE(world.store().HasKey("GEMSTOTAL")) << "a refill earns nothing";
    EXPECT_FLOAT_EQ(r->refillTime, 60) << "later refills come every minute";
    EXPECT_EQ(r->refillText->text, "5 more in 1m 0s");
    // A minute of frames and ten to spare bring one more refill: 8 + 5 = 13 is cut to the cap of
    // 12.
    for (int i = 0; i < 60 * 60 + 10; ++i) Frame();
    EXPECT_EQ(r->value, 12) << "capped";
    EXPECT_EQ(r->refillText->text, "Full");
    const float left = r->refillTime;
    Frame();
    EXPECT_EQ(r->refillTime, left) << "a full counter does not count";
}

namespace {

// The coins as the store keeps them when the file cannot take them for a while.
class Saving : public Coins {
protected:
    std::string StorePath() const { return (root / "data" / "store.db").string(); }
    // A statement run by another program on the store file.
    void OtherProgram(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(StorePath().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // Reads the file and not the running store, so values still waiting to be written do not show.
    std::map<std::string, long long> InFile() { return testsupport::StoreFileValues(StorePath()); }
    // The two-row move, its 15 coins landed.
    void PlayTheMoveAndLand() {
        WaitForBoard();
        Play(kTwoRowMove);
        // The rows clear some frames after the release; Land alone would find no coin in the air
        // yet and return at once.
        Frames(240);
        Land();
    }
    std::vector<std::string> NoticeTitles() {
        std::vector<std::string> titles;
        for (const auto& n : world->Get<engine::Notices>().all()) titles.push_back(n.title);
        return titles;
    }
};

}  // namespace

TEST_F(Saving, CoinsThatLandWhileAnotherProgramHoldsTheStoreAreStoredWhenItLetsGo) {
    WriteLevel(0, kTwoRows);
    Start({}, {{"COINS", 100}});
    SkipTutorial();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StorePath().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without a first write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Ten landings: one that waited out the lock would stand play still for seconds, one that
    // gave up on it would be lost.
    PlayTheMoveAndLand();
    EXPECT_EQ(counter().value, 115);
    EXPECT_EQ(InFile()["COINS"], 100) << "the file takes nothing while the lock is held";
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // One frame after the lock is gone must be enough for the waiting values to be written.
    Frames(1);
    auto file = InFile();
    EXPECT_EQ(file["COINS"], 115);
    EXPECT_EQ(file["COINSTOTAL"], 15);
    EXPECT_EQ(file["COINSPENDING"], 0);
}

TEST_F(Saving, StoredNumbersBeyond32BitsPlayAsTheLargestBalanceAndLevel) {
    WriteLevel(0, kTwoRows);
    Start();
    // The first run is there to create the file and its table, into which the next statement
    // writes.
    Stop();
    // 3000000000 and 5000000000 are both past INT_MAX, 2147483647; LEVELINDEX 0 keeps play on the
    // one level file written.
    OtherProgram(
        "INSERT OR REPLACE INTO store VALUES ('COINS', 3000000000), ('COINSTOTAL', 3000000000), "
        "('LEVEL', 5000000000), ('LEVELINDEX', 0)");
    Start();
    SkipTutorial();
    EXPECT_EQ(level().level, INT_MAX) << "the largest level";
    Frames(1);
    EXPECT_EQ(counter().value, INT_MAX) << "the largest balance";
    EXPECT_EQ(counter().valueText->text, "2.1B") << "the largest balance, in the counter's short form";
    PlayTheMoveAndLand();
    EXPECT_EQ(counter().value, INT_MAX) << "a full balance stays full";
    Stop();
    EXPECT_EQ(InFile()["COINS"], INT_MAX) << "written back as the largest balance, never wrapped round";
}

TEST_F(Saving, AFullDiskTellsThePlayerOnceThatProgressIsNotSavedAndKeepsTheStoreOnIt) {
    testsupport::SmallDisk disk(root / "data", 512);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    WriteLevel(0, kTwoRows);
    Start({}, {{"COINS", 100}, {"LEVEL", 4}, {"LEVELINDEX", 0}});
    Stop();
    disk.Fill();
    Start();
    SkipTutorial();
    EXPECT_EQ(level().level, 4) << "the progress on the full disk is played";
    PlayTheMoveAndLand();
    EXPECT_EQ(counter().value, 115);
    const std::string title = "Your progress is not being saved";
    const std::vector<std::string> titles = NoticeTitles();
    EXPECT_EQ(std::count(titles.begin(), titles.end(), title), 1) << "once, not per coin";
    const engine::Notices::Notice* shown = world->Get<engine::Notices>().Current();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title, title);
    EXPECT_NE(shown->detail.find(StorePath()), std::string::npos) << shown->detail;

    disk.Free();
    EXPECT_EQ(InFile()["COINS"], 100) << "the file as it was: nothing lost, nothing half written";
    world->store().SetInt("SettingsSoundFx", 1);  // the next write takes the ones that waited
    Stop();
    EXPECT_EQ(InFile()["COINS"], 115);
}

TEST_F(Saving, ASecondGameOnTheDataFolderSaysSoAndWritesNothingThere) {
    WriteLevel(0, kTwoRows);
    Start({}, {{"COINS", 100}});
    Velloren::Options o;
    o.assets = (root / "assets").string();
    o.dataDir = (root / "data").string();
    // The fixture's world still runs and holds the folder while this one is made.
    auto second = Velloren::GameSetup::MakeWorld(o);
    const engine::Notices::Notice* fatal = second->Get<engine::Notices>().Fatal();
    ASSERT_NE(fatal, nullptr);
    EXPECT_EQ(fatal->title, "The game is already running");
    EXPECT_EQ(second->dataDir(), "") << "no queue, no install id there";
    // The call is accepted, but must not reach the first game's file, not even when the second
    // world ends.
    second->store().SetInt("COINS", 0);
    second.reset();
    EXPECT_EQ(InFile()["COINS"], 100);

    // The folder goes with the game that held it.
    Stop();
    auto next = Velloren::GameSetup::MakeWorld(o);
    EXPECT_EQ(next->Get<engine::Notices>().Fatal(), nullptr);
    EXPECT_EQ(next->store().GetInt("COINS", 0), 100);
}
