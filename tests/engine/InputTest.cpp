/*
 * Checks how reported pointer and key events become per-frame state and handler calls. Tests
 * report events to Input, run a Frame, then compare the trace shared by the PointerLog components,
 * which Take empties for the next check. Positions are given in world units and turned into pixels
 * by the camera, so a hit depends on the projection as well as on the colliders. Further tests
 * cover the projection itself, key names and the matching of modifiers.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Input.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Writes "<object>.<handler>" for every pointer handler it gets.
struct PointerLog : Component {
    // Must be set before any handler runs, since Note uses it unchecked. Objects share one vector,
    // which keeps the order of calls between them.
    std::vector<std::string>* trace = nullptr;
    bool destroyOnPress = false;
    void Note(const char* what) { trace->push_back(gameObject().name() + "." + what); }
    void OnPointerPressed() override {
        Note("pressed");
        if (destroyOnPress) world().Destroy(gameObject());
    }
    void OnPointerHeld() override { Note("held"); }
    void OnPointerEntered() override { Note("entered"); }
    void OnPointerReleased() override { Note("released"); }
    void OnPointerClicked() override { Note("clicked"); }
};

// Plays the part of the interface in front of the world: the answer to a press decides whether the
// world gets it.
struct FakeScreen : ScreenPointerHandler {
    bool takes = true;
    std::vector<std::string> trace;
    bool OnScreenPointerDown(Vec2) override {
        trace.push_back("down");
        return takes;
    }
    void OnScreenPointerMove(Vec2, bool held) override { trace.push_back(held ? "drag" : "move"); }
    void OnScreenPointerUp(Vec2) override { trace.push_back("up"); }
};

// Two pointer targets, "A" at the origin and "B" to its right, under a camera on a rig.
class InputTest : public EngineTest {
protected:
    void SetUp() override {
        Load([this](World& w) {
            auto& rig = w.CreateObject({.name = "Rig", .position = {1, 1, 0}});
            auto& eye = w.CreateObject({.name = "Camera", .parent = &rig, .position = {-1, -1, -10}});
            eye.AddComponent<Camera>();
            for (auto [name, x] : {std::pair{"A", 0.0f}, std::pair{"B", 2.0f}}) {
                auto& o = w.CreateObject({.name = name, .position = {x, 0, 0}});
                o.AddComponent<Collider>();
                o.AddComponent<PointerLog>().trace = &trace;
            }
        });
        camera = Camera::Main(*world);
        input = &world->Get<Input>();
    }
    // Drops the depth, as Input takes plain pixels.
    Vec2 At(Vec3 worldPoint) { return camera->WorldToScreenPoint(worldPoint).xy(); }
    std::vector<std::string> Take() { return std::exchange(trace, {}); }

    std::vector<std::string> trace;
    Camera* camera = nullptr;
    Input* input = nullptr;
};

}  // namespace

TEST_F(InputTest, PressHoldAndReleaseOverTheSameObjectClicks) {
    input->PointerDown(At({0, 0, 0}));
    Frame();
    // With no move reported first, the press itself brings the pointer over A, and pressed comes
    // ahead of entered. After a move in the same frame it is the other way round, as a later test
    // shows.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.pressed", "A.entered"}));
    EXPECT_TRUE(input->pointerPressedThisFrame());
    EXPECT_TRUE(input->pointerHeld());
    EXPECT_EQ(input->pressedObject(), world->FindObject("A"));

    // Held is called once a frame, starting with the frame after the press, and needs no new
    // report.
    Frame(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.held", "A.held"}));
    EXPECT_FALSE(input->pointerPressedThisFrame());

    input->PointerMove(At({0.3f, 0.2f, 0}));  // still over A
    input->PointerUp(At({0.3f, 0.2f, 0}));
    Frame();
    // Clicked runs before released, so state that a handler clears on release is still there for
    // the click.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.clicked", "A.released"}))
        << "no held in the release frame";
    EXPECT_TRUE(input->pointerReleasedThisFrame());
    EXPECT_FALSE(input->pointerHeld());
    EXPECT_EQ(input->pressedObject(), nullptr);
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{}));
    EXPECT_FALSE(input->pointerReleasedThisFrame());
}

TEST_F(InputTest, ReleaseElsewhereOnlyReleasesThePressedObject) {
    input->PointerDown(At({0, 0, 0}));
    Frame();
    // B is entered, but A stays the pressed object and goes on getting held.
    input->PointerMove(At({2, 0, 0}));
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.pressed", "A.entered", "B.entered", "A.held"}));
    input->PointerUp(At({2, 0, 0}));
    Frame();
    // Press and release fell on different objects, so A gets no click and B hears nothing of the
    // release.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.released"}));

    // Released over nothing at all.
    input->PointerDown(At({2, 0, 0}));
    input->PointerUp(At({5, 0, 0}));
    Frame();
    // B took the press, so it gets the release though the pointer is off it. There is no second
    // entered, because the pointer had been over B since the drag.
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.pressed", "B.released"}));
}

TEST_F(InputTest, DownAndUpBeforeOneFrameCountBothAndKeysLastOneFrame) {
    input->PointerDown(At({0, 0, 0}));
    input->PointerUp(At({0, 0, 0}));
    input->KeyDown(Key::Space);
    Frame();
    // Keeping only the final pointer state would lose this press. Both flags are set although held
    // already reads false.
    EXPECT_TRUE(input->pointerPressedThisFrame());
    EXPECT_TRUE(input->pointerReleasedThisFrame());
    EXPECT_FALSE(input->pointerHeld());
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.pressed", "A.entered", "A.clicked", "A.released"}));
    EXPECT_TRUE(input->GetKeyDown(Key::Space));
    EXPECT_FALSE(input->GetKeyDown(Key::A));
    // No key release is reported; the frame alone ends the key press.
    Frame();
    EXPECT_FALSE(input->GetKeyDown(Key::Space));
    EXPECT_FALSE(input->pointerPressedThisFrame());
}

TEST_F(InputTest, AScreenControlThatTakesThePressHidesItFromTheWorld) {
    FakeScreen screen;
    // Input only borrows the handler. It is a local here, so the test unhooks it before it goes
    // out of scope.
    input->SetScreenHandler(&screen);
    input->PointerDown(At({0, 0, 0}));
    Frame();
    // The screen holds the press, so this move reaches it as a drag and B is not entered yet.
    input->PointerMove(At({2, 0, 0}));
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{}));
    input->PointerUp(At({2, 0, 0}));
    Frame();
    EXPECT_EQ(screen.trace, (std::vector<std::string>{"down", "drag", "up"}));
    // Once the screen has let go, the world sees what lies under the pointer.
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.entered"}));

    // A press the screen does not take goes on to the world, and its release stays there.
    screen.takes = false;
    screen.trace.clear();
    input->PointerMove(At({0, 0, 0}));
    input->PointerDown(At({0, 0, 0}));
    input->PointerUp(At({0, 0, 0}));
    Frame();
    EXPECT_EQ(screen.trace, (std::vector<std::string>{"move", "down"}));
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.entered", "A.pressed", "A.clicked", "A.released"}));
    input->SetScreenHandler(nullptr);
}

TEST_F(InputTest, AnObjectDestroyedByItsPressHandlerIsNoLongerPressed) {
    world->FindObject("A")->GetComponent<PointerLog>()->destroyOnPress = true;
    input->PointerDown(At({0, 0, 0}));
    Frame();
    // The pressed object must read as null right after the frame in which its handler destroyed
    // it, or callers would get an object that is gone.
    EXPECT_EQ(input->pressedObject(), nullptr);
    Frame();
    input->PointerUp(At({0, 0, 0}));
    Frame();
    // Entered still arrives in the frame of the press, but no held, clicked or released follows
    // it.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.pressed", "A.entered"}));
    EXPECT_TRUE(input->pointerReleasedThisFrame());
}

TEST_F(InputTest, WhatComesUnderThePointerIsEnteredWhenThePointerNextReports) {
    auto& holder = world->CreateObject({.name = "Holder", .position = {-10, 0, 0}});
    auto& c = world->CreateObject({.name = "C", .parent = &holder});
    auto& cCollider = c.AddComponent<Collider>();
    c.AddComponent<PointerLog>().trace = &trace;
    Collider& aCollider = *world->FindObject("A")->GetComponent<Collider>();
    // One step below destroys B, so later steps must not use b or bCollider.
    GameObject& b = *world->FindObject("B");
    Collider& bCollider = *b.GetComponent<Collider>();

    input->PointerMove(At({4, 0, 0}));
    Frame();
    ASSERT_EQ(Take(), std::vector<std::string>{});
    // A pointer that reports nothing is not asked about: B comes under it unseen.
    b.SetPosition({4, 0, 0});
    Frame();
    ASSERT_EQ(Take(), std::vector<std::string>{});
    // Put back without a report, so the first step starts with nothing under the pointer.
    b.SetPosition({2, 0, 0});
    // The pointer reports the same place after each change (the answer the physics kept for
    // that place must not outlive the change). An object is entered again only after the
    // pointer has left it, so each change that takes B away is followed by one that brings it
    // back.
    const std::vector<std::pair<std::function<void()>, std::vector<std::string>>> steps = {
        {[&] {
             b.SetPosition({4, 0, 0});
         },
         {"B.entered"}},
        {[&] {
             // With no width or height left there is nothing to hit.
             b.SetLocalScale({0, 0, 1});
         },
         {}},
        {[&] {
             b.SetLocalScale({1, 1, 1});
         },
         {"B.entered"}},
        {[&] { b.SetActive(false); }, {}},
        {[&] { b.SetActive(true); }, {"B.entered"}},
        {[&] { bCollider.takesPointer = false; }, {}},
        {[&] { bCollider.takesPointer = true; }, {"B.entered"}},
        {[&] { bCollider.SetEnabled(false); }, {}},
        {[&] { bCollider.SetEnabled(true); }, {"B.entered"}},
        {[&] {
             // Holder at (4, 3) plus C at (0, -3) puts C at (4, 0), on top of B.
             c.SetLocalPosition({0, -3, 0});
             holder.SetPosition({4, 3, 0});
         },
         {"C.entered"}},  // the last added wins
        {[&] { holder.SetLocalRotation(180); }, {"B.entered"}},
        {[&] {
             // The half turn just before swung C from (4, 0) to (4, 6) and uncovered B. In the
             // turned frame an offset of 6 points down, which brings the collider back to (4, 0).
             cCollider.offset = {0, 6};
         },
         {"C.entered"}},
        {[&] { world->Destroy(b); }, {}},
        {[&] {
             // B is gone by now, so flattening C through its parent leaves the spot empty.
             holder.SetLocalScale({0, 0, 1});
         },
         {}},
        {[&] {
             // A is centred on x 0, so a width of 9 reaches from -4.5 to 4.5 and covers x 4.
             aCollider.size = {9, 1};
         },
         {"A.entered"}},
    };
    // The steps build on one another and nothing resets the scene between them, so their order
    // matters.
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].first();
        input->PointerMove(At({4, 0, 0}));
        Frame();
        EXPECT_EQ(Take(), steps[i].second) << "step " << i;
    }
}

TEST_F(InputTest, CameraProjectsThroughItsRigAroundTheScreenCentre) {
    ASSERT_EQ(world->screen().width, 1080);
    EXPECT_EQ(camera->pixelWidth(), 1080);
    EXPECT_EQ(camera->pixelHeight(), 1920);
    // The camera sits at (0, 0, -10) through its rig; 5 units of half height on 960 pixels.
    EXPECT_EQ(camera->WorldToScreenPoint({0, 0, 0}), (Vec3{540, 960, 10}));
    // One unit is 960 / 5 = 192 pixels. Going down 2 units lowers y by 384, so screen y grows the
    // same way as world y, and z is the distance from the camera.
    EXPECT_EQ(camera->WorldToScreenPoint({1, -2, 0}), (Vec3{540 + 192, 960 - 384, 10}));
    Vec3 p{-2.75f, 3.5f, 1};
    // The way back needs the z that the first call returned, since pixels alone do not fix a
    // depth.
    Vec3 back = camera->ScreenToWorldPoint(camera->WorldToScreenPoint(p));
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    EXPECT_NEAR(back.z, p.z, 1e-4f);

    world->FindObject("Rig")->SetPosition({3, 1, 0});
    // Moving the rig from x 1 to x 3 takes the camera from x 0 to x 2, and the screen centre with
    // it.
    EXPECT_EQ(camera->ScreenToWorldPoint({540, 960, 10}), (Vec3{2, 0, 0}));
    world->FindObject("Camera")->GetComponent<Camera>()->isMain = false;
    // The camera still exists but is no longer marked as main, so callers must be ready for null.
    EXPECT_EQ(Camera::Main(*world), nullptr);
}

TEST(Key, NamesAreReadInAnyCase) {
    EXPECT_EQ(KeyFromName("SPACE"), Key::Space);
    EXPECT_EQ(KeyFromName("space"), Key::Space);
    EXPECT_EQ(KeyFromName("Return"), Key::Return);
    EXPECT_EQ(KeyFromName("f11"), Key::F11);
    EXPECT_EQ(KeyFromName("w"), Key::W);
    EXPECT_EQ(KeyFromName("BackSpace"), Key::Backspace);
    EXPECT_EQ(KeyFromName(""), std::nullopt);
    // A name has to match in full; beginning with a known one is not enough.
    EXPECT_EQ(KeyFromName("SPACEBAR"), std::nullopt);
}

TEST(Key, ModifiersAreNamedBeforeTheKey) {
    struct Case {
        const char* name;
        bool valid;
        // Read only for valid names, so the key and modifiers in the failing rows carry no
        // meaning.
        Key key;
        unsigned modifiers;
    };
    // Modifiers may come in either order, but a repeated one, a missing key and ALT are refused.
    for (Case c : std::vector<Case>{{"CTRL+Z", true, Key::Z, kCtrl},
                                    {"ctrl+shift+z", true, Key::Z, kCtrl | kShift},
                                    {"Shift+Ctrl+Y", true, Key::Y, kCtrl | kShift},
                                    {"DELETE", true, Key::Delete, kNoModifier},
                                    {"CTRL+CTRL+Z", false, Key::A, 0},
                                    {"CTRL+", false, Key::A, 0},
                                    {"ALT+Z", false, Key::A, 0}}) {
        std::optional<KeyPress> p = KeyPressFromName(c.name);
        ASSERT_EQ(p.has_value(), c.valid) << c.name;
        if (!p) continue;
        EXPECT_EQ(p->key, c.key) << c.name;
        EXPECT_EQ(p->modifiers, c.modifiers) << c.name;
    }
}

TEST_F(EngineTest, AKeyDownMatchesItsModifiersExactly) {
    Load([](World&) {});
    Input& input = world->Get<Input>();
    input.KeyDown(Key::Z, kCtrl);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(Key::Z, kCtrl));
    // Modifiers are compared for equality, not as a subset: Ctrl+Z counts neither as plain Z nor
    // as Ctrl+Shift+Z, so shortcuts on one key stay apart.
    EXPECT_FALSE(input.GetKeyDown(Key::Z));
    EXPECT_FALSE(input.GetKeyDown(Key::Z, kCtrl | kShift));
}
