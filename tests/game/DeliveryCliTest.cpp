/*
 * Runs the game binary as a child process, feeds it a script on standard input, and judges
 * analytics delivery from outside. Three things are compared: the events a local collector
 * received, the ids still waiting in the queue file under the data directory, and the lines on
 * standard error. Each test has its own temporary directory, and the kill test gives both of its
 * runs the same data directory so that the second finds what the first left queued.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/AnalyticsQueue.h"
#include "support/ChildProcess.h"
#include "support/Collector.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Collector;

// The URL flag and its value must stay the last two entries, because the refusal test cuts them
// off by shortening the vector.
std::vector<std::string> Args(const fs::path& data, const std::string& url) {
    return {VELLOREN_BINARY, "--headless",  "--script",        "-", "--seed", "1",
            "--data-dir",    data.string(), "--analytics-url", url};
}

// The ids of the analytics events in a queue file (attribution messages wait there too).
std::vector<std::string> QueuedIds(const fs::path& file) {
    std::vector<std::string> ids;
    std::string text = testsupport::ReadFile(file);
    size_t start = 0;
    // Only text ended by a newline counts, so a last line still being written is passed over:
    // "a\nb" yields "a" alone. This matters because the file is read while the child runs and
    // after it is killed.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        if (auto e = engine::AnalyticsQueue::FromLine(std::string_view(text).substr(start, end - start)))
            if (e->channel.empty()) ids.push_back(e->id);
    return ids;
}

}  // namespace

TEST(DeliveryCli, TheHeadlessRunnerDeliversItsEventsBeforeItExits) {
    testsupport::TempDir dir("delivery-cli");
    Collector collector;
    auto r =
        testsupport::Child(Args(dir.path() / "data", collector.url()), dir.path(), {}, "wait 2.5\n").Wait();
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<nlohmann::json> events = collector.events();
    ASSERT_FALSE(events.empty()) << r.err;
    EXPECT_EQ(events[0]["kind"], "progression");
    EXPECT_EQ(events[0]["status"], "start");
    EXPECT_EQ(events[0]["name"], "1");
    EXPECT_TRUE(QueuedIds(dir.path() / "data" / "analytics.jsonl").empty());
    EXPECT_NE(r.err.find("analytics: events go to http://127.0.0.1:"), std::string::npos) << r.err;
}

TEST(DeliveryCli, AProgramKilledBeforeSendingLosesAndRepeatsNoEvent) {
    testsupport::TempDir dir("delivery-kill");
    fs::path data = dir.path() / "data";
    fs::path queue = data / "analytics.jsonl";
    Collector collector;
    collector.Stop();  // nothing takes the first run's events
    std::vector<std::string> queued;
    {
        testsupport::Child child(Args(data, collector.url()), dir.path(), {}, "wait 3600\n");
        // The deadline keeps a child that queues nothing from hanging the test; the list then
        // stays empty and the assertion after the kill fails.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((queued = QueuedIds(queue)).empty() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // SIGKILL cannot be caught, so the program gets no chance to flush or send on its way out.
        // Wait reports it as 128 + 9 = 137.
        child.Signal(SIGKILL);
        EXPECT_EQ(child.Wait().status, 128 + SIGKILL);
    }
    ASSERT_FALSE(queued.empty());
    queued = QueuedIds(queue);  // all the run wrote before it died

    collector.Start();
    auto r = testsupport::Child(Args(data, collector.url()), dir.path(), {}, "wait 2.5\n").Wait();
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> got;
    for (const auto& e : collector.events()) got.push_back(e["id"]);
    // Also guards the next line, whose iterator would run past the end if fewer ids had arrived.
    // With 2 queued, at least 3 must arrive, the first 2 matching in order.
    ASSERT_GT(got.size(), queued.size());  // the second run's own level start came after them
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(queued.size())), queued);
    EXPECT_EQ(collector.resends(), 0);
    EXPECT_TRUE(QueuedIds(queue).empty());
}

TEST(DeliveryCli, ARemoteReceiverOverPlainHttpIsRefusedFromTheCommandLineOrTheEnvironment) {
    testsupport::TempDir dir("delivery-refused");
    const std::string remote = "http://collector.example.com/events";
    std::vector<std::string> flag = Args(dir.path() / "a", remote);
    std::vector<std::string> env = Args(dir.path() / "b", "");
    env.resize(env.size() - 2);  // no --analytics-url: the environment's setting is used
    for (const auto& [args, vars] :
         {std::pair{flag, std::vector<std::string>{}},
          std::pair{env, std::vector<std::string>{"VELLOREN_ANALYTICS_URL=" + remote}}}) {
        auto r = testsupport::Child(args, dir.path(), vars, "frames 1\n").Wait();
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(
            r.err.find("analytics: receiver refused: plain http to collector.example.com would send player "
                       "data in clear"),
            std::string::npos)
            << r.err;
        // An accepted receiver is announced with "events go to", so this phrase must be absent.
        EXPECT_EQ(r.err.find(" go to "), std::string::npos) << r.err;
    }
}
