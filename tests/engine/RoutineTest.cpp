/*
 * Checks when routines start, wait, resume and end. A recorder component offers several coroutines
 * that stamp each step with the frame number, and the tests start them, advance the world and
 * compare the stamps. Starting a routine runs it up to its first wait, so the stamps depend on how
 * many frames ran before the start. The later tests disable, deactivate or destroy objects and ask
 * the returned handles whether the routine still runs.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Records what its routines did, frame by frame.
struct Recorder : Component {
    std::vector<std::string> events;
    // The stamp turns timing into text, so one comparison checks both order and frame.
    void Mark(const std::string& e) { events.push_back(e + "@" + std::to_string(time().frameCount)); }

    Routine Steps() {
        Mark("first");
        co_await NextFrame{};
        Mark("next");
        co_await WaitSeconds{0.1};
        Mark("seconds");
        co_await WaitRealSeconds{0.05};
        Mark("real");
    }
    bool flag = false;
    Routine UntilFlag() {
        // The condition is a named local, so it lives in the coroutine's own frame and stays valid
        // while the routine is suspended.
        auto ready = [this] { return flag; };
        co_await WaitUntil(ready);
        Mark("flag");
    }
    Routine Inner() {
        Mark("inner-start");
        co_await WaitSeconds{0.05};
        Mark("inner-end");
    }
    Routine Outer() {
        Mark("outer-start");
        // Inner runs up to its first wait inside this call, so its start is recorded in the same
        // frame as Outer's, before Outer begins to wait.
        auto inner = StartRoutine(Inner());
        co_await inner;
        Mark("outer-after");
    }
    // Has no end of its own: if it stops, something outside stopped it. One tick is recorded per
    // frame survived.
    Routine Forever() {
        for (;;) {
            co_await NextFrame{};
            Mark("tick");
        }
    }
};

}  // namespace

TEST_F(EngineTest, RoutineFirstStepRunsInsideStartAndWaitsResumeOnTheirFrame) {
    Load([](World& w) { w.CreateObject({.name = "R"}).AddComponent<Recorder>(); });
    auto* r = world->FindComponent<Recorder>();
    Frame();  // frame 1
    r->StartRoutine(r->Steps());
    ASSERT_EQ(r->events.size(), 1u);
    EXPECT_EQ(r->events[0], "first@1");
    // More frames than the 10 needed, so a step recorded twice would also show.
    Frame(20);
    // One frame later; then 0.1 s of game time = 6 frames at 60 fps; then 3 real frames.
    EXPECT_EQ(r->events, (std::vector<std::string>{"first@1", "next@2", "seconds@8", "real@11"}));
}

TEST_F(EngineTest, WaitUntilIsTestedOncePerFrameAfterTheFrameSteps) {
    Load([](World& w) { w.CreateObject({.name = "R"}).AddComponent<Recorder>(); });
    auto* r = world->FindComponent<Recorder>();
    r->flag = true;
    // Started at frame 0; the condition is first tested during frame 1.
    r->StartRoutine(r->UntilFlag());
    EXPECT_TRUE(r->events.empty()) << "a condition already true still waits for the next frame";
    Frame();
    EXPECT_EQ(r->events, (std::vector<std::string>{"flag@1"}));
}

TEST_F(EngineTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    Load([](World& w) { w.CreateObject({.name = "R"}).AddComponent<Recorder>(); });
    auto* r = world->FindComponent<Recorder>();
    // Each frame now adds 1/120 s of game time, so 0.1 s ends at frame 2 + 12 = 14, and the real
    // wait of 0.05 s at 14 + 3 = 17.
    world->time().timeScale = 0.5f;
    Frame();
    r->StartRoutine(r->Steps());
    Frame(40);
    // 0.1 s of game time at half speed takes 12 frames; the real wait still 3.
    EXPECT_EQ(r->events, (std::vector<std::string>{"first@1", "next@2", "seconds@14", "real@17"}));
}

TEST_F(EngineTest, RoutineWaitingOnAnotherResumesInTheFrameItEnds) {
    Load([](World& w) { w.CreateObject({.name = "R"}).AddComponent<Recorder>(); });
    auto* r = world->FindComponent<Recorder>();
    Frame();
    r->StartRoutine(r->Outer());
    // The inner wait of 0.05 s is 3 frames, from 1 to 4. Outer must go on in frame 4 as well, not
    // one frame later.
    Frame(10);
    EXPECT_EQ(r->events,
              (std::vector<std::string>{"outer-start@1", "inner-start@1", "inner-end@4", "outer-after@4"}));
}

TEST_F(EngineTest, RoutineEndsWithItsObjectButNotWithItsComponentDisabled) {
    Load([](World& w) {
        w.CreateObject({.name = "A"}).AddComponent<Recorder>();
        w.CreateObject({.name = "B"}).AddComponent<Recorder>();
        w.CreateObject({.name = "C"}).AddComponent<Recorder>();
    });
    // The indexes rely on components being returned in the order they were added: A, B, C.
    auto all = world->FindComponents<Recorder>();
    Recorder *a = all[0], *b = all[1], *c = all[2];
    auto ha = a->StartRoutine(a->Forever());
    auto hb = b->StartRoutine(b->Forever());
    auto hc = c->StartRoutine(c->Forever());
    Frame();

    a->SetEnabled(false);
    b->gameObject().SetActive(false);
    world->Destroy(c->gameObject());
    EXPECT_TRUE(hc.IsRunning()) << "destruction waits for the end of the frame";
    // C is gone after these frames, so from here on only its handle is used, not the pointer. A
    // has ticked 1 + 3 = 4 times, B only in the frame before it was deactivated.
    Frame(3);

    EXPECT_TRUE(ha.IsRunning());
    EXPECT_EQ(a->events.size(), 4u);
    EXPECT_FALSE(hb.IsRunning());
    EXPECT_EQ(b->events.size(), 1u);
    EXPECT_FALSE(hc.IsRunning());
    // Reactivating does not bring a stopped routine back.
    b->gameObject().SetActive(true);
    Frame();
    EXPECT_EQ(b->events.size(), 1u);
}

TEST_F(EngineTest, MemberRoutineRunOnAnotherObjectEndsWhenItsOwnComponentGoes) {
    Load([](World& w) {
        w.CreateObject({.name = "Runner"}).AddComponent<Recorder>();
        w.CreateObject({.name = "Member"}).AddComponent<Recorder>();
    });
    auto all = world->FindComponents<Recorder>();
    Recorder *runner = all[0], *member = all[1];
    // The coroutine uses member as its this, while runner is the one that runs it. Its life is
    // therefore tied to both, and runner staying alive is not enough.
    auto h = runner->StartRoutine(member->Forever());
    Frame();
    world->Destroy(member->gameObject());
    Frame(3);
    EXPECT_FALSE(h.IsRunning()) << "the routine would otherwise run on a destroyed component";
}

TEST_F(EngineTest, DeactivatingAParentEndsTheRoutinesOfItsChildren) {
    Load([](World& w) {
        auto& parent = w.CreateObject({.name = "Parent"});
        w.CreateObject({.name = "Child", .parent = &parent}).AddComponent<Recorder>();
    });
    auto* r = world->FindComponent<Recorder>();
    auto h = r->StartRoutine(r->Forever());
    // No frame runs before the check: deactivation ends routines at once, unlike destruction,
    // which waits for the frame's end.
    world->FindObject("Parent")->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
}
