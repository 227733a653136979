/*
 * Checks that a world and its log belong to the thread that built the world. Where the checks are
 * compiled in, a call from another thread must end the program with a message naming the entry
 * point; a world built, run and dropped on one background thread must work as usual. Both tests do
 * their off-thread work through one helper that waits for the thread to finish.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "engine/Audio.h"
#include "engine/OwningThread.h"
#include "engine/World.h"

using engine::World;

namespace {

// The join keeps locals captured by reference alive for the whole call and makes what the thread
// wrote visible to the caller.
void OnAnotherThread(const std::function<void()>& call) { std::thread(call).join(); }

}  // namespace

TEST(OwningThreadDeathTest, TheLogAndTheWorldStopAProgramThatReachesThemFromAnotherThread) {
    if (!engine::OwningThread::kChecks) GTEST_SKIP() << "this build leaves the checks out";
    struct Case {
        const char* entry;
        std::function<void(World&)> call;
    } cases[] = {
        {"engine::Log::Write", [](World& w) { w.log().Warning("from the wrong thread"); }},
        {"engine::Log::AddSink", [](World& w) { w.log().AddSink([](const engine::LogLine&) {}); }},
        {"engine::World::RunFrame", [](World& w) { w.RunFrame(1.0f / 60.0f); }},
        {"engine::World::CreateObject", [](World& w) { w.CreateObject({.name = "Stray"}); }},
        {"engine::World::FindComponent", [](World& w) { w.FindComponent<engine::Component>(); }},
        {"engine::World::Find", [](World& w) { w.Find<engine::Audio>(); }},
        {"engine::World::LoadSceneNow", [](World& w) { w.LoadSceneNow("Empty"); }},
    };
    for (const Case& c : cases) {
        // The world is built inside the statement, so the thread running it in the death test's
        // child process is the owner, and each case gets a fresh world.
        EXPECT_DEATH(
            {
                World world({.logToStderr = false});
                world.RegisterScene("Empty", [](World&) {});
                OnAnotherThread([&] { c.call(world); });
            },
            std::string(c.entry) + " called on a thread other than the one that made the object")
            << c.entry;
    }
}

// The owner is the thread that made the world, whichever that is: a world made, played and
// ended on a thread of its own is never stopped.
TEST(OwningThread, AWorldMadeOnAnotherThreadIsThatThreadsToUse) {
    int64_t frames = 0;
    bool logged = false;
    OnAnotherThread([&] {
        World world({.logToStderr = false});
        world.RegisterScene("One", [](World& w) { w.CreateObject({.name = "Root"}); });
        world.LoadSceneNow("One");
        engine::LogCapture capture(world.log());
        world.log().Info("from its own thread");
        world.RunFor(0.5);
        frames = world.time().frameCount;
        logged = capture.Contains("from its own thread") && world.FindObject("Root");
    });
    // Half a second at 60 frames per second: 0.5 * 60 = 30.
    EXPECT_EQ(frames, 30);
    EXPECT_TRUE(logged);
}
