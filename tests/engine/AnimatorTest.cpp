/*
 * Checks how an Animator poses objects from its clips: at once on Play, then by elapsed time on
 * each frame, and no longer once a clip that does not loop has ended. The fixture builds a
 * Bar/Fill/Inner tree with four clips and runs one frame before each test. Poses are mostly read
 * back from the animated objects, not from the animator. The last test builds its own World to
 * follow parameter-driven transitions between states whose clips have no tracks.
 */
#include <string>

#include "EngineFixture.h"
#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/SpriteRenderer.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

AnimTrack Track(std::string path, AnimProperty property, std::initializer_list<AnimKey> keys) {
    return {std::move(path), property, keys};
}

class AnimatorTest : public EngineTest {
protected:
    // A bar whose child "Fill/Inner" is animated, as a progress bar is.
    void SetUp() override {
        Load([](World& w) {
            auto& bar = w.CreateObject({.name = "Bar"});
            auto& fill = w.CreateObject({.name = "Fill", .parent = &bar});
            auto& inner = w.CreateObject({.name = "Inner", .parent = &fill});
            inner.AddComponent<SpriteRenderer>();
            inner.AddComponent<Image>();
            auto& a = bar.AddComponent<Animator>();
            // A clip is a name, a length in seconds, whether it loops, and its tracks. Key times
            // are seconds too, not fractions of the length: Slide lasts 0.5 s and has its last key
            // at 0.5, so at 0.25 s x is 5.
            a.clips = {
                {"Progress",
                 1.0f,
                 false,
                 {Track("Fill", AnimProperty::LocalScale, {{0, {0, 1, 1, 0}}, {1, {1, 1, 1, 0}}})}},
                {"Slide",
                 0.5f,
                 false,
                 {Track("", AnimProperty::LocalPosition, {{0, {0, 0, 0, 0}}, {0.5f, {10, 0, 0, 0}}})}},
                {"Spin", 1.0f, true, {Track("", AnimProperty::LocalRotation, {{0, {0}}, {1, {360}}})}},
                {"Blink",
                 1.0f,
                 false,
                 {Track("Fill/Inner", AnimProperty::Color, {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 0}}}),
                  Track("Fill/Inner", AnimProperty::Active, {{0, {1}}, {0.5f, {0}}})}},
            };
        });
        bar = world->FindObject("Bar");
        animator = bar->GetComponent<Animator>();
        Frame();  // first-frame hooks done
    }
    GameObject* Fill() { return bar->FindChild("Fill"); }
    GameObject* Inner() { return Fill()->FindChild("Inner"); }

    GameObject* bar = nullptr;
    Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, StateAtNormalizedTimePosesAtOnceAndSpeedZeroHoldsIt) {
    animator->speed = 0;
    // The third argument is a fraction of the length. The pose is written inside Play, as no frame
    // runs before the checks.
    animator->Play("Progress", 0, 0.25f);
    EXPECT_EQ(animator->currentState(), "Progress");
    EXPECT_FLOAT_EQ(Fill()->localScale().x, 0.25f);
    Frame(30);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(Fill()->localScale().x, 0.25f);
    // Playing the state that is already current moves it to the new time; the call is not ignored.
    animator->Play("Progress", 0, 0.75f);
    EXPECT_FLOAT_EQ(Fill()->localScale().x, 0.75f);
}

TEST_F(AnimatorTest, FramesAdvanceByDeltaTimeOverLengthAndAFinishedStateHoldsItsLastPose) {
    animator->Play("Slide");
    EXPECT_FLOAT_EQ(bar->localPosition().x, 0.0f);
    Frame(15);  // 0.25 s of a 0.5 s clip
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(bar->localPosition().x, 5.0f, 1e-3f);
    // With these the clip has had 0.75 s, more than its 0.5 s length: it stops at 1 instead of
    // wrapping.
    Frame(30);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.0f);
    EXPECT_FLOAT_EQ(bar->localPosition().x, 10.0f);
    // Once finished it writes nothing more: code may move the object.
    bar->SetLocalPosition({3, 0, 0});
    Frame();
    EXPECT_FLOAT_EQ(bar->localPosition().x, 3.0f);

    animator->speed = 2;
    animator->Play("Spin", -1, 0.9f);
    Frame(6);  // 0.1 s at double speed: 0.9 + 0.2 wraps to 0.1
    EXPECT_NEAR(animator->normalizedTime(), 0.1f, 1e-4f);
    // A tenth of the turn from 0 to 360 degrees is 36.
    EXPECT_NEAR(bar->localRotation(), 36.0f, 0.05f);
}

TEST_F(AnimatorTest, ColourReachesEveryDrawerOfANestedTargetAndActiveIsAStep) {
    animator->Play("Blink", 0, 0.25f);
    // A quarter of the way from red to blue, r has fallen to 0.75 and b has risen to 0.25. One
    // track colours both components.
    EXPECT_FLOAT_EQ(Inner()->GetComponent<SpriteRenderer>()->color.r, 0.75f);
    EXPECT_FLOAT_EQ(Inner()->GetComponent<Image>()->color.b, 0.25f);
    EXPECT_TRUE(Inner()->activeSelf());
    // Interpolating from 1 at 0 s to 0 at 0.5 s would give about 0.02 here. The earlier key's
    // value holds until 0.5, where the new key already applies.
    animator->Play("Blink", 0, 0.49f);
    EXPECT_TRUE(Inner()->activeSelf()) << "no interpolation towards the next key";
    animator->Play("Blink", 0, 0.5f);
    EXPECT_FALSE(Inner()->activeSelf());
}

TEST_F(AnimatorTest, UnknownStateIsAnErrorLineAndChangesNothing) {
    animator->speed = 0;
    animator->Play("Progress", 0, 0.5f);
    // Capture starts after the valid Play, so the count covers what follows it.
    LogCapture log(world->log());
    animator->Play("Nope");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find("Nope"), std::string::npos);
    EXPECT_EQ(animator->currentState(), "Progress");
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(Fill()->localScale().x, 0.5f);

    animator->SetFloat("Speed", 2.5f);
    animator->SetBool("Open", true);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.5f);
    EXPECT_TRUE(animator->GetBool("Open"));
    // A parameter that was never set reads as 0 or false, and asking for it logs nothing, as the
    // later line count confirms.
    EXPECT_FLOAT_EQ(animator->GetFloat("Never"), 0.0f);
    EXPECT_FALSE(animator->GetBool("Never"));

    // A transition to it asks again every frame; the log says so once.
    animator->transitions = {{"Open", 0.5f, "Nope"}};
    // Open is true, so the transition holds in these frames. The total stays at 1 because Play has
    // already reported the name.
    Frame(5);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(animator->currentState(), "Progress");
}

TEST(AnimatorTransitions, ParametersPickTheStateFirstMatchFirst) {
    engine::World world({.logToStderr = false});
    engine::Animator* a = nullptr;
    world.RegisterScene("T", [&](engine::World& w) {
        // Filled in while the scene is built, so it is usable only after LoadSceneNow.
        a = &w.CreateObject({.name = "A"}).AddComponent<engine::Animator>();
        a->clips = {{"Idle", 1, true, {}}, {"Walk", 1, true, {}}, {"Dead", 1, false, {}}};
        a->transitions = {{"IsDead", 0.5f, "Dead"}, {"MoveSpeed", 0.1f, "Walk"}};
        a->defaultState = "Idle";
    });
    world.LoadSceneNow("T");
    world.RunFor(0.1);
    EXPECT_EQ(a->currentState(), "Idle");
    a->SetFloat("MoveSpeed", 0.6f);
    world.RunFrame(1.0f / 60);
    EXPECT_EQ(a->currentState(), "Walk");
    // MoveSpeed is still 0.6, so both transitions hold now, and IsDead stands first in the list. A
    // bool is measured against the 0.5 threshold like a number.
    a->SetBool("IsDead", true);
    world.RunFrame(1.0f / 60);
    EXPECT_EQ(a->currentState(), "Dead") << "the first transition that holds wins";
    a->SetFloat("MoveSpeed", 0);
    world.RunFrame(1.0f / 60);
    EXPECT_EQ(a->currentState(), "Dead");
}
