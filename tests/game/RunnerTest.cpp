/*
 * Checks the script runner and the snapshots it writes: text is parsed into a script, run against
 * a world, and each dump is read back as one line of JSON. The first tests take the record feed
 * alone, which pulls new entries from a list that trims its oldest, holds them until they are
 * taken, and counts those it lost. The board tests write a level, play a script and compare the
 * snapshots with the game. The others cover the controls a script can work and the scripts that
 * parsing refuses.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/RecordFeed.h"
#include "app/ScriptRunner.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Slider.h"
#include "engine/TextInput.h"
#include "engine/UIRect.h"
#include "engine/World.h"
#include "game/board/LevelFile.h"
#include "game/hazard/VLCharacter.h"
#include "scenes/Scenes.h"
#include "support/JsonLines.h"

using gametest::GameTest;
using nlohmann::json;
using Velloren::VLCharacter;

TEST(RecordFeed, EveryEntryReachesOneTakeInOrderAcrossTrimming) {
    engine::RecentRecords<int> records;
    Velloren::RecordFeed<int> feed;
    std::vector<int> seen;
    // Far more entries than the records keep, pulled now and then (more often than the records
    // trim) as the runner does.
    const int kept = static_cast<int>(engine::RecentRecords<int>::kKept);
    for (int i = 0; i < 5 * kept; ++i) {
        records.Add(i);
        // Pulls on the last entry of each half of the kept size; if 100 were kept, that would be
        // at 49, 99, 149 and so on. At that rate nothing is trimmed before the feed has seen it.
        if (i % (kept / 2) == kept / 2 - 1) feed.Pull(records);
        // Takes follow a step of their own, apart from the pulls, and their lists are joined in
        // the order they come.
        if (i % 7000 == 6999)
            for (int v : feed.Take()) seen.push_back(v);
    }
    feed.Pull(records);
    for (int v : feed.Take()) seen.push_back(v);
    // The total counts the trimmed entries as well, so equal sizes mean that none was lost or
    // handed out twice.
    ASSERT_EQ(seen.size(), records.total());
    // Each entry's value is its place in the order of adding, so this one comparison finds gaps,
    // repeats and swaps.
    for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], static_cast<int>(i));
    EXPECT_EQ(feed.TakeMissed(), 0u);

    // A reader that falls behind the trimming says how much it missed.
    Velloren::RecordFeed<int> late;
    // A first pull after all the trimming: what came before firstKept is counted as missed, and
    // just the entries still held are delivered.
    late.Pull(records);
    EXPECT_EQ(late.TakeMissed(), records.firstKept());
    EXPECT_EQ(late.Take().size(), records.items().size());
}

TEST(RecordFeed, LongTextsWaitingForASnapshotAreBoundedInBytes) {
    using Feed = Velloren::RecordFeed<std::string>;
    engine::RecentRecords<std::string> records;
    Feed feed;
    const std::string text(1 << 20, 'x');
    // Five texts more than the bound can hold, so some have to go. With a bound of 8 MiB, for
    // example, it would be 8 + 5 = 13 texts of 1 MiB.
    const size_t added = Feed::kMaxPendingBytes / text.size() + 5;
    for (size_t i = 0; i < added; ++i) {
        // The number at the end makes each text distinct, so the last one can be recognised among
        // those kept.
        records.Add(text + std::to_string(i));
        feed.Pull(records);
    }
    std::vector<std::string> kept = feed.Take();
    size_t bytes = 0;
    for (const auto& t : kept) bytes += Velloren::RecordBytes(t);
    EXPECT_LE(bytes, Feed::kMaxPendingBytes);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), text + std::to_string(added - 1)) << "the newest stay";
    EXPECT_EQ(feed.TakeMissed() + kept.size(), added) << "what was let go is counted";
}

// A screen of controls for the runner's tap, slide and type.
TEST(Runner, TapSlideAndTypeWorkTheControlsAsAPlayerWould) {
    engine::World world;
    world.log().SetEchoToStderr(false);
    // Filled by the callbacks of the controls, which hold these by reference.
    int clicks = 0;
    std::vector<float> slid;
    std::vector<std::string> edits;
    world.RegisterScene("Controls", [&](engine::World& w) {
        auto& canvas = w.CreateObject({.name = "Canvas"});
        canvas.AddComponent<engine::Canvas>();
        // Centres 400 apart and heights of 120 leave 280 between neighbours, so a tap on one
        // control cannot land on another.
        auto control = [&](const char* name, engine::Vec2 at) -> engine::GameObject& {
            auto& o = w.CreateObject({.name = name, .parent = &canvas});
            auto& r = o.AddComponent<engine::UIRect>();
            r.anchoredPosition = at;
            r.sizeDelta = {300, 120};
            return o;
        };
        control("Go", {0, 400}).AddComponent<engine::Button>().onClick.push_back([&] { ++clicks; });
        auto& toggle = control("Toggle", {0, 0}).AddComponent<engine::Slider>();
        toggle.kind = engine::Slider::Kind::Switch;
        toggle.wholeNumbers = true;
        toggle.onValueChanged.push_back([&](float v) { slid.push_back(v); });
        control("Field", {0, -400})
            .AddComponent<engine::TextInput>()
            .onEndEdit.push_back([&](const std::string& t) { edits.push_back(t); });
    });
    ASSERT_TRUE(world.LoadSceneNow("Controls"));
    std::ostringstream out;
    Velloren::ScriptRunner runner(world, out);
    std::string error;
    // Neither the two spaces after Field nor the comment at the end of that line may reach the
    // text field, which should end up with "7 rows".
    auto script = Velloren::ScriptRunner::Parse(
        "tap Go\ntap Toggle\nslide Toggle 0\ntype Field  7 rows  # a comment\ntap Nothing\ntap Go\ndump\n",
        world, error);
    ASSERT_TRUE(script) << error;
    runner.Run(*script);
    EXPECT_EQ(clicks, 2) << "the run goes on after a name with no control";
    EXPECT_EQ(slid, (std::vector<float>{1, 0})) << "a tap flips a switch; slide sets it";
    EXPECT_EQ(edits, (std::vector<std::string>{"7 rows"}))
        << "the rest of the line, then the end of the edit";
    auto snapshot = testsupport::JsonLines(out.str()).at(0);
    bool refused = false;
    // The failed tap must leave an error line that names the control, so that the author of a
    // script can find the mistake.
    for (auto& l : snapshot["log"])
        refused |= l["level"] == "error" && l["text"].get<std::string>().find("Nothing") != std::string::npos;
    EXPECT_TRUE(refused) << snapshot["log"].dump();

    // Each line breaks its command in its own way: no name, one name too many, a value missing, a
    // word for a number, no field.
    for (const char* bad : {"tap\n", "tap A B\n", "slide Toggle\n", "slide Toggle high\n", "type\n"})
        EXPECT_FALSE(Velloren::ScriptRunner::Parse(bad, world, error)) << bad;
}

TEST_F(GameTest, SnapshotsReportSoundsPulsesAndEventsSinceThePreviousOneOnce) {
    // Entries read column, width, row and colour. Row 0 lacks only column 3, and the single block
    // in row 1 starts at column 5, two columns to its right.
    WriteLevel(0, R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","2"]})");
    Start();
    // Nothing happens between the last two dumps, so the third snapshot must have empty lists.
    Play("wait 2.5\ndump\npress 5 1\nmove 3 1\nwait 0.5\nrelease\nwait 4\ndump\ndump\n");
    auto lines = testsupport::JsonLines(out.str());
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(lines[0]["events"].size(), 1u);
    EXPECT_EQ(lines[0]["events"][0], (json{{"kind", "progression"}, {"status", "start"}, {"name", "1"}}));
    EXPECT_TRUE(lines[0]["sounds"].empty());
    EXPECT_EQ(lines[0]["rows"].at(0).at(1)["color"], 2) << "colours come from the group";
    EXPECT_EQ(lines[0]["rows"].at(1).at(0)["color"], 3);

    // The move: two slides, the water step, the row cleared, its five coins landing, the win.
    const json& move = lines[1];
    std::vector<std::string> pulses = move["pulses"];
    EXPECT_EQ(pulses, (std::vector<std::string>{"selection", "selection", "success", "light_impact",
                                                "light_impact", "light_impact", "light_impact",
                                                "light_impact", "light_impact", "success"}));
    std::vector<std::string> sounds = move["sounds"];
    ASSERT_GE(sounds.size(), 4u);
    // The first two sounds belong to the two columns the block slides, so the water step is the
    // third.
    EXPECT_EQ(sounds[2], "WaterStep");
    EXPECT_EQ(move["events"].back(), (json{{"kind", "progression"}, {"status", "complete"}, {"name", "1"}}));

    for (const char* field : {"sounds", "pulses", "events", "links"})
        EXPECT_TRUE(lines[2][field].empty()) << field << " repeated";
}

// What the snapshot says is what the game holds: groups marked while their row goes, drowned
// characters, the switches' stored values before their screen shows.
TEST_F(GameTest, SnapshotsShowMarkedGroupsDeadCharactersAndSwitchValues) {
    // Three rows that miss their last cell over a column of single blocks: the released block
    // fills the lowest row, and the two below it rise into the others in the settling passes.
    WriteLevel(0, R"({"Items":["0+7+0+1","0+7+1+2","0+7+2+3","7+1+3+4","7+1+4+5","7+1+5+6","0+2+3+1",)"
                  R"("0+2+4+2","0+2+5+3","6"]})");
    // Vibrations are stored as off and sound is not stored at all, so one reads the stored 0 and
    // the other its default of 1.
    Start({}, {{"SettingsVibrations", 0}});
    Play("wait 2.5\ndump\npress 7 3\nrelease");
    // One snapshot per frame for three seconds, since a group stays marked only until its row goes
    // and a single dump could miss it.
    for (int f = 0; f < 180; ++f) Play("frames 1\ndump");
    auto lines = testsupport::JsonLines(out.str());
    EXPECT_EQ(lines[0]["settings"]["sound"], 1) << "the stored value, before the screen first shows";
    EXPECT_EQ(lines[0]["settings"]["vibrations"], 0);
    for (size_t r = 0; r < lines[0]["rows"].size(); ++r)
        for (const json& g : lines[0]["rows"][r])
            EXPECT_EQ(g["row"], r) << "a group's row is the one it is filed in";
    int marked = 0;
    for (const json& line : lines)
        for (const json& row : line["rows"])
            for (const json& g : row) marked += g["marked"].get<bool>();
    EXPECT_GT(marked, 0) << "a group that rises into a full row is marked until the row goes";

    WriteLevel(0, R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","2"]})");
    Start();
    WaitForBoard();
    out.str("");
    for (auto* c : world->FindComponents<VLCharacter>()) EXPECT_TRUE(c->enabled());
    VLCharacter* drowned = world->FindComponents<VLCharacter>().front();
    drowned->Underwater();
    drowned->SetHealth(-1.5f);
    // The first dump comes before any wait and must already call the character dead; the lose
    // screen is looked for a second later.
    Play("dump\nwait 1\ndump");
    const std::vector<json> after = testsupport::JsonLines(out.str());
    EXPECT_EQ(after[1]["screens"]["lose"], true);
    EXPECT_EQ(after[1]["screens"]["win"], false);
    const json characters = after[0]["characters"];
    ASSERT_FALSE(characters.empty());
    EXPECT_EQ(characters[0]["dead"], true);
    // One death is enough to lose the level, while the other characters stay alive.
    for (size_t i = 1; i < characters.size(); ++i) EXPECT_EQ(characters[i]["dead"], false);
}

// A snapshot says so when records were let go before it, and only then.
TEST_F(GameTest, ASnapshotWarnsOfRecordsLetGoAndOnlyOfThose) {
    WriteLevel(0, R"({"Items":["0+8+0+0","1"]})");
    Start();
    // Counts the notices in the newest snapshot, then empties the output, so each call judges only
    // what was written since the last.
    auto warnings = [&] {
        int n = 0;
        const std::vector<json> snapshots = testsupport::JsonLines(out.str());
        for (const json& l : snapshots.back()["log"])
            n += l["text"].get<std::string>().find("were let go") != std::string::npos;
        out.str("");
        return n;
    };
    Play("wait 1\ndump");
    EXPECT_EQ(warnings(), 0);
    // Each tap of a control that is not there writes an error line, with no frame between them.
    const size_t lines = Velloren::RecordFeed<engine::LogLine>::kMaxPending + 10;
    std::string taps;
    for (size_t i = 0; i < lines; ++i) taps += "tap Nothing\n";
    Play(taps + "dump");
    // One notice covers the whole loss, however many lines were dropped, and the next snapshot
    // does not repeat it.
    EXPECT_EQ(warnings(), 1);
    Play("dump");
    EXPECT_EQ(warnings(), 0);
}

TEST(Runner, ScriptsAreRefusedForCellsThatCanNeverBeAndWaitsNoScriptNeeds) {
    engine::World world({.logToStderr = false});
    const int last = Velloren::LevelFile::kMaxRows - 1;
    std::string error;
    // Half a cell beyond the outermost centres still lies on the board.
    std::string edges =
        "press -0.5 -0.5\nmove 7.5 " + std::to_string(last) + ".5\nwait 3600\nframes 216000\n";
    // Both waits sit exactly on their limits, which are the same span: 3600 s at 60 frames a
    // second is 216000 frames.
    EXPECT_TRUE(Velloren::ScriptRunner::Parse(edges, world, error)) << error;
    // Each lies just past a limit that the script above touches: 7.6 against 7.5, -0.6 against
    // -0.5, one row more, half a second more, one frame more.
    for (std::string bad :
         std::vector<std::string>{"press 8 0", "press -0.6 0", "move 7.6 1", "move 0 -1",
                                  "press 0 " + std::to_string(last + 1), "wait 3600.5", "frames 216001"}) {
        EXPECT_FALSE(Velloren::ScriptRunner::Parse(bad + "\n", world, error)) << bad;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
}

TEST(Runner, TheCommandLineKnowsEverySceneThereIs) {
    engine::World world({.logToStderr = false});
    Velloren::Scenes::RegisterAll(world);
    // Compares the lists whole, so a scene that is registered but not named, or named but not
    // registered, fails here.
    EXPECT_EQ(world.SceneNames(), Velloren::Scenes::Names());
}
