/*
 * Runs the link, attribution, analytics and haptics services inside a World and checks what each
 * one passes on, records and logs. A test fetches its service with Get, gives it a lambda or a
 * temporary folder as its outside world, makes calls, then compares the service's own record with
 * what arrived outside. Log lines are counted exactly, so a LogCapture must exist before the call
 * under test and be cleared, or created late, where earlier lines would spoil the count.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Analytics.h"
#include "engine/AnalyticsQueue.h"
#include "engine/AttributionClient.h"
#include "engine/AttributionHost.h"
#include "engine/Haptics.h"
#include "engine/Links.h"
#include "support/TempDir.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

namespace fs = std::filesystem;

using ServicesTest = EngineTest;

using testsupport::TempDir;

// Splits on newlines and drops them; a last line without one is still returned. A file that cannot
// be opened gives an empty vector, so a missing log shows up as a wrong line count in the caller.
std::vector<std::string> ReadLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST_F(ServicesTest, LinksReachTheOpenerOnlyWhenHttpsWithAHost) {
    Links& links = world->Get<Links>();
    std::vector<std::string> handed;
    // The opener stands in for the platform and accepts whatever it gets, so a refusal in the
    // table below can only come from Links itself.
    links.SetOpener([&](const std::string& url) {
        handed.push_back(url);
        return true;
    });
    struct Case {
        std::string url;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"https://store.example/app/velloren?id=1", true},
        {"https://user@store.example:443/x#top", true},
        {"http://store.example/app", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:443/", false},
        {"https://user@/x", false},
        {"https://store.example/a b", false},
        {"https://store.example/\nerror: forged line", false},
        {"https://store.example/\t", false},
        {"HTTPS//store.example", false},
        {"", false},
    };
    LogCapture log(world->log());
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_EQ(links.Open(c.url), c.ok) << c.url;
        // A refused link leaves exactly one log line, an accepted one leaves none.
        EXPECT_EQ(log.lines().size(), c.ok ? 0u : 1u) << c.url;
        // The refused URL may be quoted in the log, but its newline must not be: otherwise "error:
        // forged line" would stand on a line of its own and read like a real entry.
        for (const LogLine& line : log.lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos);
    }
    EXPECT_EQ(handed, (std::vector<std::string>{cases[0].url, cases[1].url}));
    EXPECT_EQ(links.opened(), handed);

    // An opener that fails: reported, and the call says so.
    links.SetOpener([](const std::string&) { return false; });
    // The last case of the table was refused and left its line in the capture; without clearing,
    // the count below would be 2.
    log.Clear();
    EXPECT_FALSE(links.Open(cases[0].url));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(ServicesTest, AttributionStartNeverPrintsTheTokenInFull) {
    const std::string token = AttributionClient::BuildToken();
    // The masked form expected below is two characters plus ten asterisks, which fits only a token
    // of 12, so another length stops the test here.
    ASSERT_EQ(token.size(), 12u) << "the build setting holds a 12-character token";
    Load([](World& w) { w.CreateObject({.name = "AttributionHost"}); });
    AttributionClient& client = world->Get<AttributionClient>();
    GameObject* host = world->FindObject("AttributionHost");
    client.AttachTo(*host);
    // Attaching twice must not add a second component to the host.
    client.AttachTo(*host);
    EXPECT_EQ(host->GetComponentsInChildren<AttributionHost>().size(), 1u);
    EXPECT_EQ(client.host(), host);

    LogCapture log(world->log());
    client.Start({token, AttributionEnvironment::Production, true, AttributionLogLevel::Info, true});
    // This second start leaves out the trailing fields, which then take their defaults. The config
    // checks below look at the values of this latest call, while startCount goes on to 2.
    client.Start({token, AttributionEnvironment::Production, true});
    EXPECT_TRUE(client.started());
    EXPECT_EQ(client.startCount(), 2);
    EXPECT_EQ(client.config().appToken, token);
    EXPECT_EQ(client.config().environment, AttributionEnvironment::Production);
    EXPECT_FALSE(client.config().sendInBackground);
    ASSERT_EQ(log.lines().size(), 2u);
    for (const LogLine& line : log.lines()) {
        EXPECT_EQ(line.level, LogLevel::Info);
        EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
        // Finding no token is not enough, since a line that never mentioned it would pass too; the
        // masked form has to be there.
        EXPECT_NE(line.text.find(token.substr(0, 2) + "**********"), std::string::npos) << line.text;
    }

    log.Clear();
    // An empty token is refused: one error line, and the count stays at 2.
    client.Start({"", AttributionEnvironment::Production, true});
    EXPECT_EQ(client.startCount(), 2);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    // A token this short is masked whole, because showing its first two characters would give away
    // most of it.
    EXPECT_EQ(AttributionClient::MaskToken("abc"), "***");
}

TEST(AnalyticsTest, EventsAreAppendedAsJsonLinesToTheDataFolder) {
    TempDir dir("analytics");
    WorldConfig cfg;
    cfg.logToStderr = false;
    cfg.dataDir = (dir.path() / "player").string();  // made on first write
    World world(cfg);
    Analytics& analytics = world.Get<Analytics>();
    analytics.Initialize();
    // A repeated call is counted but must not disturb the events that follow.
    analytics.Initialize();
    EXPECT_TRUE(analytics.initialized());
    EXPECT_EQ(analytics.initializeCount(), 2);

    analytics.Progression(ProgressionStatus::Start, "12");
    analytics.Design("Sound_On");
    analytics.Progression(ProgressionStatus::Fail, "12");
    analytics.Design("Level_Skipped:\xff");  // not UTF-8: still one line

    ASSERT_EQ(analytics.events().size(), 4u);
    EXPECT_EQ(analytics.events()[2].status, "fail");
    auto lines = ReadLines(dir.path() / "player" / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    std::vector<nlohmann::json> parsed;
    // parse throws on malformed text, so this loop also proves that each line is a complete JSON
    // value.
    for (const std::string& line : lines) parsed.push_back(nlohmann::json::parse(line));
    EXPECT_EQ(parsed[0]["kind"], "progression");
    EXPECT_EQ(parsed[0]["status"], "start");
    EXPECT_EQ(parsed[0]["name"], "12");
    EXPECT_TRUE(parsed[0]["time"].is_number_integer());
    // The time is in whole seconds since 1970; the bound rules out a zero or a count from program
    // start.
    EXPECT_GT(parsed[0]["time"].get<int64_t>(), 1600000000);
    EXPECT_EQ(parsed[1]["kind"], "design");
    EXPECT_FALSE(parsed[1].contains("status"));
    EXPECT_EQ(parsed[1]["name"], "Sound_On");
    EXPECT_EQ(parsed[2]["status"], "fail");
    EXPECT_EQ(parsed[3]["kind"], "design");
    EXPECT_EQ(parsed[0]["id"].get<std::string>().size(), 32u);
    EXPECT_NE(parsed[0]["id"], parsed[1]["id"]);
}

TEST(AnalyticsTest, AQueueLeftTornByAKillKeepsEveryWholeEvent) {
    TempDir dir("analytics-torn");
    fs::path file = dir.path() / "analytics.jsonl";
    // The temporary stream closes at the end of this statement, so all three lines are on disk
    // before the World looks at them.
    std::ofstream(file) << R"({"time":1700000000,"kind":"design","name":"Sound_On"})"
                           "\n"  // written before ids
                        << R"({"id":"a1","time":1700000001,"kind":"progression","status":"start","name":"4"})"
                           "\n"
                        << R"({"id":"a2","time":1700000002,"ki)";  // the kill came mid-line
    WorldConfig cfg;
    cfg.logToStderr = false;
    cfg.dataDir = dir.path().string();
    World world(cfg);
    // The queue file is read when Analytics is first fetched, so the capture has to be in place
    // before that Get.
    LogCapture log(world.log());
    Analytics& analytics = world.Get<Analytics>();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("line 3 is not an event"), std::string::npos) << log.lines()[0].text;

    std::vector<AnalyticsEvent> queued = analytics.queue().Oldest("", 10);
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].name, "Sound_On");
    // An event stored without an id is given one on loading, while "a1" below keeps its own.
    EXPECT_EQ(queued[0].id.size(), 32u);
    EXPECT_EQ(queued[0].time, 1700000000);
    EXPECT_EQ(queued[1].id, "a1");
    analytics.Design("Sound_Off");
    auto lines = ReadLines(file);
    // Two whole events and the new one make three. Had the torn tail stayed, the new event would
    // have been glued to it and both lost.
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) EXPECT_TRUE(AnalyticsQueue::FromLine(line)) << line;
}

TEST(AnalyticsTest, AFullQueueDropsItsOldestEventsWithAWarning) {
    World world(WorldConfig{.logToStderr = false});
    Analytics& analytics = world.Get<Analytics>();
    // Each event is named after its position, so the name at the front later tells how many were
    // dropped.
    for (size_t i = 0; i < AnalyticsQueue::kCapacity; ++i) analytics.Design(std::to_string(i));
    LogCapture log(world.log());
    analytics.Design("one more");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    // A tenth goes at once, so the next events do not each cause a drop and a warning. With a
    // capacity of 1000, for example, 100 would go, 901 remain after the new one, and the oldest
    // would be named "100".
    size_t dropped = AnalyticsQueue::kCapacity / 10;
    EXPECT_EQ(log.lines()[0].text, "analytics: the queue is full (" +
                                       std::to_string(AnalyticsQueue::kCapacity) + " events); dropped the " +
                                       std::to_string(dropped) + " oldest");
    EXPECT_EQ(analytics.queue().size(), AnalyticsQueue::kCapacity - dropped + 1);
    EXPECT_EQ(analytics.queue().Oldest("", 1)[0].name, std::to_string(dropped));
}

TEST(AnalyticsTest, AWriteErrorIsAnErrorLineAndTheEventIsStillRecorded) {
    TempDir dir("analytics-bad");
    // A plain file where the data folder should be makes every write there fail, whatever rights
    // the test runs with.
    std::ofstream(dir.path() / "file") << "not a folder";
    WorldConfig cfg;
    cfg.logToStderr = false;
    cfg.dataDir = (dir.path() / "file").string();
    World world(cfg);
    LogCapture log(world.log());
    world.Get<Analytics>().Design("Sound_Off");
    EXPECT_EQ(world.Get<Analytics>().events().size(), 1u);
    // Neither the install id nor the event could be stored; the event still waits to be sent.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.lines()[1].level, LogLevel::Error);
    EXPECT_EQ(world.Get<Analytics>().queue().size(), 1u);

    // Without a data folder nothing is written and nothing is wrong.
    World memoryOnly(WorldConfig{.logToStderr = false});
    LogCapture quiet(memoryOnly.log());
    memoryOnly.Get<Analytics>().Design("Sound_Off");
    EXPECT_TRUE(quiet.lines().empty());
    EXPECT_EQ(memoryOnly.Get<Analytics>().logPath(), "");
}

TEST_F(ServicesTest, HapticPulsesAreRecordedAndHandedToTheDevice) {
    Haptics& haptics = world->Get<Haptics>();
    std::vector<HapticKind> device;
    haptics.SetBackend([&](HapticKind k) { device.push_back(k); });
    haptics.Pulse(HapticKind::Success);
    haptics.Pulse(HapticKind::HeavyImpact);
    LogCapture log(world->log());
    // A value outside the enum is neither recorded nor handed to the device; it only leaves one
    // log line.
    haptics.Pulse(static_cast<HapticKind>(42));
    EXPECT_EQ(haptics.pulses(), (std::vector<HapticKind>{HapticKind::Success, HapticKind::HeavyImpact}));
    EXPECT_EQ(device, haptics.pulses());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_STREQ(HapticKindName(HapticKind::RigidImpact), "rigid_impact");
    haptics.ClearPulses();
    EXPECT_TRUE(haptics.pulses().empty());

    // A long run keeps only the latest records, the last one among them.
    for (size_t i = 0; i < 5 * RecentRecords<HapticKind>::kKept; ++i) haptics.Pulse(HapticKind::Selection);
    haptics.Pulse(HapticKind::Failure);
    // The record may be trimmed in batches, so its size is checked as a range: if kKept were 100,
    // 501 pulses could leave from 100 to 200.
    EXPECT_LE(haptics.pulses().size(), 2 * RecentRecords<HapticKind>::kKept);
    EXPECT_GE(haptics.pulses().size(), RecentRecords<HapticKind>::kKept);
    EXPECT_EQ(haptics.pulses().back(), HapticKind::Failure);
}
