#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/Analytics.h"
#include "engine/AnalyticsSender.h"
#include "engine/AttributionClient.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "support/Collector.h"
#include "support/TempDir.h"

using namespace engine;
using testsupport::Collector;
using testsupport::TempDir;

namespace {

namespace fs = std::filesystem;

// A player's world with a data folder, whose analytics post to a collector of the test's own.
class DeliveryTest : public ::testing::Test {
protected:
    DeliveryTest() : dir("delivery") { MakeWorld(); }
    ~DeliveryTest() override {
        if (world) world->Get<Analytics>().SetBackend(nullptr);
    }

    void MakeWorld() {
        WorldConfig cfg;
        cfg.logToStderr = false;
        cfg.dataDir = (dir.path() / "player").string();
        world = std::make_unique<World>(cfg);
        log = std::make_unique<LogCapture>(world->log());
    }
    void EndWorld() {
        log.reset();
        world->Get<Analytics>().SetBackend(nullptr);
        world.reset();
    }
    Analytics& analytics() { return world->Get<Analytics>(); }

    // Quick retries, small batches: a test sees several batches and several tries in a second.
    AnalyticsSenderSettings Settings() {
        AnalyticsSenderSettings s;
        s.channels = {{"", collector.url()}};
        s.batchSize = 3;
        s.firstRetrySeconds = 0.02;
        s.longestRetrySeconds = 0.1;
        s.requestTimeoutSeconds = 5;
        return s;
    }
    void Deliver(AnalyticsSenderSettings s) { analytics().SetBackend(std::make_unique<AnalyticsSender>(s)); }

    // Runs frames (which log the sender's reports) until `ready` holds; false after 20 s.
    template <class Ready>
    bool FramesUntil(Ready ready) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!ready()) {
            if (std::chrono::steady_clock::now() > end) return false;
            world->RunFrame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        world->RunFrame(1.0f / 60.0f);
        return true;
    }

    bool Logged(const std::string& part) const {
        for (const LogLine& line : log->lines())
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> QueuedIds() {
        std::vector<std::string> ids;
        for (const AnalyticsEvent& e : analytics().queue().Oldest("", 1000)) ids.push_back(e.id);
        return ids;
    }
    static std::vector<std::string> Ids(const std::vector<nlohmann::json>& events) {
        std::vector<std::string> ids;
        for (const auto& e : events) ids.push_back(e.at("id").get<std::string>());
        return ids;
    }

    TempDir dir;
    Collector collector;
    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> log;
};

}  // namespace

TEST_F(DeliveryTest, EventsArriveInOrderInBatchesOfTheWireFormat) {
    analytics().Progression(ProgressionStatus::Start, "12");  // queued before a sender exists
    Deliver(Settings());
    analytics().Design("Sound_On");
    analytics().Progression(ProgressionStatus::Fail, "12");
    for (int i = 0; i < 4; ++i) analytics().Design("PerfectLevel:" + std::to_string(i));

    ASSERT_TRUE(collector.WaitForEvents(7));
    ASSERT_TRUE(FramesUntil([&] { return analytics().queue().size() == 0; }));
    std::vector<nlohmann::json> got = collector.events();
    std::vector<std::string> names;
    for (const auto& e : got) names.push_back(e.at("name"));
    EXPECT_EQ(names, (std::vector<std::string>{"12", "Sound_On", "12", "PerfectLevel:0", "PerfectLevel:1",
                                               "PerfectLevel:2", "PerfectLevel:3"}));
    EXPECT_EQ(got[0], (nlohmann::json{{"id", got[0]["id"]},
                                      {"time", got[0]["time"]},
                                      {"kind", "progression"},
                                      {"status", "start"},
                                      {"name", "12"}}));
    EXPECT_GT(got[0]["time"].get<int64_t>(), 1600000000);
    EXPECT_FALSE(got[1].contains("status"));
    EXPECT_EQ(got[2]["status"], "fail");
    for (const auto& batch : collector.batches()) {
        EXPECT_EQ(batch["install"], analytics().installId());
        EXPECT_LE(batch["events"].size(), 3u);
    }
    EXPECT_EQ(collector.resends(), 0);
    // Delivered events leave the file too, and the game's thread said so.
    EXPECT_TRUE(fs::exists(analytics().logPath()));
    EXPECT_EQ(fs::file_size(analytics().logPath()), 0u);
    EXPECT_TRUE(log->Contains("analytics: the analytics collector took 3 events"));
}

TEST_F(DeliveryTest, EachEventCountsOnceThroughAnOutageErrorsAndLostAnswers) {
    collector.Stop();  // down
    AnalyticsSenderSettings s = Settings();
    s.requestTimeoutSeconds = 0.3;
    Deliver(s);
    for (int i = 0; i < 4; ++i) analytics().Design("Down:" + std::to_string(i));
    ASSERT_TRUE(FramesUntil([&] { return Logged("not delivered to the analytics collector"); }));

    collector.SetMode(Collector::Mode::Fail);  // up, but answering 500
    collector.Start();
    for (int i = 0; i < 3; ++i) analytics().Design("Failing:" + std::to_string(i));
    ASSERT_TRUE(collector.WaitForBatches(2));
    EXPECT_TRUE(collector.events().empty());

    // Takes the events but answers after the sender gave up: the sender must send them again.
    collector.SetMode(Collector::Mode::Swallow, 1.0);
    ASSERT_TRUE(collector.WaitForEvents(3));
    ASSERT_TRUE(FramesUntil([&] { return Logged("timed out"); }));
    collector.SetMode(Collector::Mode::Accept);
    for (int i = 0; i < 2; ++i) analytics().Design("Up:" + std::to_string(i));
    std::vector<std::string> expected = QueuedIds();
    ASSERT_EQ(expected.size(), 9u);

    ASSERT_TRUE(collector.WaitForEvents(9));
    ASSERT_TRUE(FramesUntil([&] { return analytics().queue().size() == 0; }));
    EXPECT_EQ(Ids(collector.events()), expected);
    EXPECT_GT(collector.resends(), 0);
    EXPECT_TRUE(Logged("(HTTP 500); next try in"));
}

TEST_F(DeliveryTest, WhatOneRunQueuedTheNextRunSends) {
    analytics().Design("Sound_Off");
    analytics().Progression(ProgressionStatus::Complete, "3");
    std::vector<std::string> queued = QueuedIds();
    std::string install = analytics().installId();
    EndWorld();

    MakeWorld();
    EXPECT_EQ(analytics().installId(), install);  // made once per data folder
    ASSERT_EQ(QueuedIds(), queued);
    Deliver(Settings());
    analytics().Design("Sound_On");
    ASSERT_TRUE(collector.WaitForEvents(3));
    ASSERT_TRUE(analytics().WaitForDelivery(20));
    std::vector<std::string> got = Ids(collector.events());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 2), queued);
}

TEST_F(DeliveryTest, FramesGoOnAndQuittingGivesUpOnABatchWhoseAnswerDoesNotCome) {
    collector.SetMode(Collector::Mode::Swallow, 30);
    AnalyticsSenderSettings s = Settings();
    s.requestTimeoutSeconds = 60;
    s.quitWaitSeconds = 0.2;
    Deliver(s);
    analytics().Design("Held");
    ASSERT_TRUE(collector.WaitForBatches(1));

    // While the collector sits on the batch, the game plays and queues on.
    for (int i = 0; i < 30; ++i) world->RunFrame(1.0f / 60.0f);
    analytics().Design("WhileHeld");
    EXPECT_EQ(analytics().queue().size(), 2u);

    // Quitting does not wait for the answer (which would have taken the first event off).
    analytics().SetBackend(nullptr);
    EXPECT_EQ(analytics().queue().size(), 2u);
    EXPECT_EQ(collector.batches().size(), 1u);
}

TEST_F(DeliveryTest, AttributionMessagesGoToTheirOwnEndpointWithTheAppToken) {
    const std::string token = "abcdef123456";
    world->Get<AttributionClient>().Start({token, AttributionEnvironment::Production, true});
    analytics().Design("Sound_On");
    EXPECT_EQ(Files::ReadText(analytics().logPath()).value_or("").find(token), std::string::npos)
        << "the queue never holds the token";

    AnalyticsSenderSettings s = Settings();
    s.channels.push_back({AttributionClient::kChannel, collector.url("/attribution"), {{"app", token}}});
    Deliver(s);
    ASSERT_TRUE(collector.WaitForEvents(3));
    ASSERT_TRUE(analytics().WaitForDelivery(20));
    for (const auto& batch : collector.batches()) {
        bool attribution = batch["events"][0]["kind"] != "design";
        EXPECT_EQ(batch.contains("app"), attribution) << batch;
        if (attribution) {
            EXPECT_EQ(batch["app"], token);
        }
    }
    std::vector<std::string> kinds;
    for (const auto& e : collector.events()) kinds.push_back(e["kind"]);
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<std::string>{"design", "install", "launch"}));
    std::vector<std::string> paths = collector.paths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/attribution"), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/events"), paths.end());
}

TEST(AnalyticsSenderTest, OnlyHttpsOrPlainHttpToThisMachineIsAccepted) {
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://collector.example.com/v1/events", true},
        {"http://127.0.0.1:8080/events", true},
        {"http://127.1.2.3/events", true},
        {"http://localhost:9000/", true},
        {"http://[::1]:9000/", true},
        {"http://collector.example.com/events", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://10.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///tmp/events", false},
        {"collector.example.com", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AnalyticsSender::CheckUrl(c.url).empty(), c.accepted) << c.url;

    AnalyticsSender sender(
        {.channels = {{"", "http://collector.example.com/e"}, {"attribution", "https://a.example/"}}});
    ASSERT_EQ(sender.refused().size(), 1u);
    EXPECT_NE(sender.refused()[0].find("in clear"), std::string::npos);
    ASSERT_EQ(sender.channels().size(), 1u);
    EXPECT_EQ(sender.channels()[0].name, "attribution");
    EXPECT_EQ(AnalyticsSender::ShownUrl("https://user:secret@c.example.com:8443/v1/events?key=k"),
              "https://c.example.com:8443/v1/events");
}
