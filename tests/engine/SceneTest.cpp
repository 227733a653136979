/*
 * Checks the life of objects and components: the order of hooks, deferred destruction, scene
 * loads, delayed calls, activation, searches, templates and quitting. A test builds a scene in
 * Load, drives the world frame by frame, and compares a trace that components write through a
 * global pointer. The fixture sets that pointer before each test and clears it after. Components
 * of active objects are created as a batch once the builder returns, so a builder can still fill
 * in fields after adding them; destruction asked for between frames happens at the end of the next
 * one.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

std::vector<std::string>* gHooks = nullptr;  // test-only trace of hook calls

struct Hooks : Component {
    std::string tag;
    Ref<GameObject> other;  // set by the scene builder before OnCreate
    bool sawOther = false;
    // The pointer is null outside a test's body, and hooks that run then record nothing.
    void Note(const char* what) {
        if (gHooks) gHooks->push_back(tag + ":" + what);
    }
    void OnCreate() override {
        // Taken during creation, because a check after the load could not tell whether the other
        // object was already there when the hook ran.
        sawOther = static_cast<bool>(other);
        Note("create");
    }
    void OnFirstFrame() override { Note("first"); }
    void OnFrame() override { Note("frame"); }
    void OnFixedStep() override { Note("fixed"); }
    void OnDestroyed() override { Note("destroyed"); }
};

struct Counter : Component {
    int calls = 0;
    Counter() {
        // Binding in the constructor makes the name known before AddComponent returns. CallLater
        // finds the operation by this name; the lambda holds this, so it is valid only as long as
        // the component.
        BindOperation("Count", [this] { ++calls; });
    }
};

class SceneTest : public EngineTest {
protected:
    void SetUp() override { gHooks = &hooks; }
    // The vector is a member of the derived fixture and is destroyed before the members of
    // EngineTest. Without this reset, a hook run while the base is taken down would write into a
    // dead vector.
    void TearDown() override { gHooks = nullptr; }
    std::vector<std::string> hooks;
};

}  // namespace

TEST_F(SceneTest, HooksRunInOrderAndCreationSeesTheWholeScene) {
    Load([](World& w) {
        auto& a = w.CreateObject({.name = "A"});
        auto& b = w.CreateObject({.name = "B"});
        // The tag and the reference are set after the component is added, yet OnCreate sees both,
        // since it waits for the builder to return.
        auto& h = a.AddComponent<Hooks>();
        h.tag = "a";
        h.other = Ref<GameObject>(b);
    });
    auto* h = world->FindComponent<Hooks>();
    EXPECT_TRUE(h->sawOther);
    EXPECT_EQ(hooks, (std::vector<std::string>{"a:create"}));
    // 0.02 s fixed steps: the first frame of 1/60 s runs none, the second runs one.
    Frame(2);
    // After two frames 2/60 = 0.033 s have passed, enough for one step of 0.02 s. That step runs
    // before the frame hook of its frame.
    EXPECT_EQ(hooks, (std::vector<std::string>{"a:create", "a:first", "a:frame", "a:fixed", "a:frame"}));
}

TEST_F(SceneTest, DestructionTakesEffectAtTheEndOfTheFrameWithChildren) {
    Load([](World& w) {
        auto& parent = w.CreateObject({.name = "Parent"});
        auto& child = w.CreateObject({.name = "Child", .parent = &parent});
        child.AddComponent<Hooks>().tag = "child";
    });
    // Weak references are used because the test asks about both objects after they are gone, when
    // a plain pointer would dangle.
    Ref<GameObject> parent(world->FindObject("Parent"));
    Ref<Hooks> hooksRef(world->FindComponent<Hooks>());
    Frame();
    world->Destroy(*parent);
    EXPECT_TRUE(parent) << "still there until the frame ends";
    EXPECT_TRUE(hooksRef);
    Frame();
    EXPECT_FALSE(parent);
    EXPECT_FALSE(hooksRef);
    EXPECT_TRUE(hooksRef == nullptr);
    EXPECT_EQ(world->FindObject("Child"), nullptr);
    EXPECT_EQ(hooks.back(), "child:destroyed");
}

TEST_F(SceneTest, SceneLoadKeepsMarkedObjectsAndDestroysTheRest) {
    Load([](World& w) {
        auto& kept = w.CreateObject({.name = "Kept"});
        w.KeepAcrossLoads(kept);
        w.CreateObject({.name = "Gone"});
    });
    Ref<GameObject> kept(world->FindObject("Kept"));
    Ref<GameObject> gone(world->FindObject("Gone"));
    // The result tells whether the scene is known, not whether it is loaded: true here with the
    // old scene still active, false for the unregistered name at the end.
    EXPECT_TRUE(world->LoadScene("Other"));
    EXPECT_EQ(world->activeSceneName(), "Test") << "the load waits for the end of the frame";
    Frame();
    EXPECT_EQ(world->activeSceneName(), "Other");
    EXPECT_TRUE(kept);
    EXPECT_FALSE(gone);
    EXPECT_NE(world->FindObject("OtherRoot"), nullptr);
    EXPECT_FALSE(world->LoadScene("Nowhere"));
}

TEST_F(SceneTest, DelayedCallsRunOnTimeAndAreLostWithTheScene) {
    Load([](World& w) { w.CreateObject({.name = "C"}).AddComponent<Counter>(); });
    auto* c = world->FindComponent<Counter>();
    Frame();
    c->CallLater("Count", 0.1f);
    // Five frames are 0.083 s, short of the 0.1 s asked for; the sixth reaches it.
    Frame(5);
    EXPECT_EQ(c->calls, 0);
    Frame();
    EXPECT_EQ(c->calls, 1) << "0.1 s = 6 frames after the call";

    // From the reload on, the raw pointer must not be used; the reference reports that the counter
    // is gone. The same scene is loaded again, so a new Counter exists, but the old one's pending
    // call must not pass to it.
    Ref<Counter> ref(c);
    c->CallLater("Count", 0.1f);
    world->LoadScene("Test");
    Frame(10);
    EXPECT_FALSE(ref);
    EXPECT_EQ(world->PendingCalls(), 0u);
}

TEST_F(SceneTest, ComponentsOfInactiveObjectsAreCreatedWhenActivated) {
    Load([](World& w) {
        auto& o = w.CreateObject({.name = "Hidden", .active = false});
        o.AddComponent<Hooks>().tag = "h";
    });
    Frame();
    EXPECT_TRUE(hooks.empty());
    // The search needs its second argument to see an inactive object. Activation runs OnCreate at
    // once, without waiting for a frame.
    world->FindObject("Hidden", true)->SetActive(true);
    EXPECT_EQ(hooks, (std::vector<std::string>{"h:create"}));
    // By this second frame enough time has passed for a fixed step, so only the entry after
    // creation and the last entry are compared.
    Frame();
    EXPECT_EQ(hooks[1], "h:first");
    EXPECT_EQ(hooks.back(), "h:frame");
}

// First frames go by the order components were added in, not the order they were created in.
TEST_F(SceneTest, AComponentActivatedLaterHasItsFirstFrameInTheOrderItWasAddedIn) {
    Load([](World& w) {
        w.CreateObject({.name = "Hidden", .active = false}).AddComponent<Hooks>().tag = "h";
        w.CreateObject({.name = "Shown"}).AddComponent<Hooks>().tag = "s";
    });
    world->FindObject("Hidden", true)->SetActive(true);
    // One frame from the start is too short for a fixed step, so the whole trace can be compared.
    Frame();
    EXPECT_EQ(hooks,
              (std::vector<std::string>{"s:create", "h:create", "h:first", "s:first", "h:frame", "s:frame"}));
}

// Loads another scene from its OnCreate, once.
struct SceneSwitcher : Component {
    // The load is the last thing the hook does, since it takes away the scene this component
    // belongs to.
    void OnCreate() override {
        if (world().activeSceneName() == "Test") world().LoadSceneNow("Other");
    }
};

TEST_F(SceneTest, ASceneLoadedWhileABatchIsBeingCreatedFreesTheRestOfTheBatchUncreated) {
    // This replaces the fixture's own scene of that name, and must come before Load, because the
    // switch happens while Load is still creating components.
    world->RegisterScene(
        "Other", [](World& w) { w.CreateObject({.name = "Next"}).AddComponent<Hooks>().tag = "next"; });
    // The switch is added first, so its OnCreate runs before Left's turn comes.
    Load([](World& w) {
        w.CreateObject({.name = "Switch"}).AddComponent<SceneSwitcher>();
        w.CreateObject({.name = "Left"}).AddComponent<Hooks>().tag = "left";
    });
    // "left" was waiting for the batch's end when its scene went: it is neither created nor
    // destroyed, and nothing reaches it after it is freed (the sanitizers' build checks).
    EXPECT_EQ(hooks, (std::vector<std::string>{"next:create"}));
    EXPECT_EQ(world->activeSceneName(), "Other");
    Frame();
    EXPECT_EQ(hooks, (std::vector<std::string>{"next:create", "next:first", "next:frame"}));
}

TEST_F(SceneTest, FindSkipsInactiveUnlessAsked) {
    Load([](World& w) {
        auto& root = w.CreateObject({.name = "Root"});
        auto& off = w.CreateObject({.name = "Off", .parent = &root, .active = false});
        off.AddComponent<Counter>();
    });
    // Off is inactive itself, though its parent is active. Both the search of the world and the
    // search below one object skip it by default.
    EXPECT_EQ(world->FindComponent<Counter>(), nullptr);
    EXPECT_NE(world->FindComponent<Counter>(true), nullptr);
    auto* root = world->FindObject("Root");
    EXPECT_EQ(root->GetComponentInChildren<Counter>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Counter>(true), nullptr);
}

TEST_F(SceneTest, ActivityFollowsTheParentAnObjectIsMovedUnder) {
    Load([](World& w) {
        w.CreateObject({.name = "Off", .active = false});
        auto& mover = w.CreateObject({.name = "Mover"});
        auto& child = w.CreateObject({.name = "Child", .parent = &mover});
        child.AddComponent<Counter>();
    });
    GameObject& off = *world->FindObject("Off", true);
    GameObject& mover = *world->FindObject("Mover");
    GameObject& child = *world->FindObject("Child");
    // Mover's own flag stays on; Child turns inactive only through the new grandparent, and comes
    // back when that one is activated.
    mover.SetParent(&off);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(world->FindComponent<Counter>(), nullptr);
    off.SetActive(true);
    EXPECT_TRUE(child.activeInHierarchy());
    // Now Mover's own flag is off, so moving it out to the top level does not wake the child; only
    // setting the flag again does.
    mover.SetActive(false);
    mover.SetParent(nullptr);
    EXPECT_FALSE(child.activeInHierarchy());
    mover.SetActive(true);
    EXPECT_NE(world->FindComponent<Counter>(), nullptr);
}

TEST_F(SceneTest, TemplatesBuildFreshCopies) {
    // The builder runs for each copy, so every copy gets components of its own instead of sharing
    // those of an earlier one.
    Prefab tmpl("Thing", [](World& w, GameObject* parent) -> GameObject& {
        auto& o = w.CreateObject({.name = "Thing", .parent = parent});
        o.AddComponent<Hooks>().tag = "copy";
        return o;
    });
    // An empty scene leaves the trace to the copies alone.
    Load([](World&) {});
    auto& parent = world->CreateObject({.name = "Parent", .position = {5, 0, 0}});
    auto& a = world->Instantiate(tmpl, &parent);
    EXPECT_EQ(a.parent(), &parent);
    EXPECT_EQ(hooks, (std::vector<std::string>{"copy:create"}));
    a.SetActive(false);
    // The position given is in world space: with the parent at x = 5, world x = 7 means local x =
    // 2.
    GameObject* b = world->Instantiate(a, {7, 1, 0}, &parent);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->activeSelf()) << "a copy keeps the original's active flag";
    EXPECT_FLOAT_EQ(b->position().x, 7);
    EXPECT_FLOAT_EQ(b->localPosition().x, 2);
    // An object made by CreateObject alone cannot be copied and gives null, so the pointer
    // returned by this overload needs a check.
    GameObject& plain = world->CreateObject({.name = "Plain"});
    EXPECT_EQ(world->Instantiate(plain, {}, nullptr), nullptr);
}

namespace {

// Refuses by default and counts how often it is asked, so a test can tell a component that agreed
// from one that was never consulted.
struct Guard : Component {
    bool allow = false;
    int asked = 0;
    bool OnQuitRequested() override {
        ++asked;
        return allow;
    }
};

}  // namespace

TEST_F(SceneTest, AComponentMayRefuseAQuitUntilItLetsTheGameGo) {
    Load([](World& w) { w.CreateObject({.name = "Editor"}).AddComponent<Guard>(); });
    Guard* guard = world->FindComponent<Guard>();
    EXPECT_FALSE(world->RequestQuit());
    EXPECT_FALSE(world->quitting());
    EXPECT_EQ(guard->asked, 1);
    // A disabled component has no say.
    guard->SetEnabled(false);
    EXPECT_TRUE(world->RequestQuit());
    EXPECT_TRUE(world->quitting());
    EXPECT_EQ(guard->asked, 1);

    Load([](World& w) { w.CreateObject({.name = "Editor"}).AddComponent<Guard>(); });
    // Quit is not a request: the new guard refuses by default, and the world quits all the same.
    world->Quit();
    EXPECT_TRUE(world->quitting());
}

namespace {

// Counts, as it is destroyed, the counters a search still finds.
struct CounterCensus : Component {
    // Must be set before the component is destroyed, as the hook uses it without a check. The
    // vector has to outlive the component.
    std::vector<size_t>* seen = nullptr;
    void OnDestroyed() override { seen->push_back(world().FindComponents<Counter>(true).size()); }
};

}  // namespace

TEST_F(SceneTest, ASearchAmidATeardownFindsOnlyWhatIsStillThere) {
    // Lives in the test's body, and all three roots are destroyed within the test, so their hooks
    // still find it.
    std::vector<size_t> seen;
    Load([&seen](World& w) {
        for (const char* name : {"R0", "R1", "R2"}) {
            auto& root = w.CreateObject({.name = name});
            w.CreateObject({.name = "Child", .parent = &root}).AddComponent<Counter>();
            root.AddComponent<CounterCensus>().seen = &seen;
        }
    });
    // Searched once before, so that the searches amid the teardown start from a filled list.
    ASSERT_EQ(world->FindComponents<Counter>().size(), 3u);
    Frame();
    // All three are only marked here; the teardown happens in one go in the frame below, which
    // lets the later roots search while the earlier ones are gone.
    for (const char* name : {"R0", "R1", "R2"}) world->Destroy(*world->FindObject(name));
    Frame();
    // A root's own hook runs before its child's counter is reached: each search sees that one
    // and those of the roots still to go, none of the roots gone before it.
    EXPECT_EQ(seen, (std::vector<size_t>{3, 2, 1}));
    EXPECT_TRUE(world->FindComponents<Counter>(true).empty());
    // The list closed up behind the teardown: what is added next is found, and found once.
    auto& later = world->CreateObject({.name = "Later"});
    later.AddComponent<Counter>();
    EXPECT_EQ(world->FindComponents<Counter>().size(), 1u);
    // An object may hold two components of the same type, and the search returns each of them.
    later.AddComponent<Counter>();
    EXPECT_EQ(world->FindComponents<Counter>().size(), 2u);
}
