/*
 * Exercises rays, point queries, falling bodies and triggers on small scenes of box colliders.
 * Scenes are built inside Load; a test then queries Physics2D directly or advances the world, and
 * compares the result with values worked out from the box sizes. Small components move the bodies
 * or record what they enter. The probe tests run once per cell size on a board mirrored in y, with
 * short rays that start just outside one cell and end within the next.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Collider.h"
#include "engine/Physics2D.h"
#include "engine/Rigidbody2D.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Walks sideways by setting the body's position every fixed step, leaving y to the physics.
struct Walker : Component {
    float speed = 0;
    // Needs a Rigidbody2D on the same object, as the pointer is used without a check. Scaling by
    // the fixed step makes speed a rate per second: at speed 1, three seconds move the body 3
    // units.
    void OnFixedStep() override {
        auto* body = gameObject().GetComponent<Rigidbody2D>();
        body->SetPosition(body->position() + Vec2{speed * time().fixedDeltaTime, 0});
    }
};

// Turns to face the other way every frame, as a wandering character does.
struct Flipper : Component {
    // Negating x also swings a collider's x offset to the other side, so the box shifts each frame
    // although the object stays put.
    void OnFrame() override {
        Vec3 s = gameObject().localScale();
        gameObject().SetLocalScale({-s.x, s.y, s.z});
    }
};

// Names are kept in order of arrival and never merged, so a trigger reported twice shows up as a
// duplicate entry.
struct TriggerLog : Component {
    std::vector<std::string> entered;  // names of the other colliders' objects
    bool destroyOnEnter = false;
    void OnTriggerEntered(Collider& other) override {
        entered.push_back(other.gameObject().name());
        if (destroyOnEnter) world().Destroy(gameObject());
    }
};

// The position is taken relative to the parent when there is one. The collider is returned so that
// a scene builder can set its flags or reach its object to add more components.
Collider& AddBox(World& w, std::string name, Vec3 position, Vec2 size, GameObject* parent = nullptr) {
    auto& o = w.CreateObject({.name = std::move(name), .parent = parent, .position = position});
    auto& c = o.AddComponent<Collider>();
    c.size = size;
    return c;
}

class PhysicsTest : public EngineTest {};

// A board mirrored in y like the game's: local (column, row) cells, row 0 at the top.
class ProbeTest : public EngineTest, public ::testing::WithParamInterface<float> {
protected:
    // Local (column, row) becomes world (column - 3.5, 6 - row). Right, at column 3 of row 3, is
    // at (-0.5, 3), Neighbour at (0.5, 3), and Above at (-1.5, 4), one unit over Left.
    void SetUp() override {
        float cell = GetParam();
        Load([cell](World& w) {
            auto& board = w.CreateObject({.name = "Board", .position = {-3.5f, 6, 0}, .scale = {1, -1, 1}});
            // A two-block group in columns 2-3 of row 3, a block right of it and one above it.
            auto& group = w.CreateObject({.name = "Group", .parent = &board, .position = {2, 3, 0}});
            AddBox(w, "Left", {0, 0, 0}, {cell, cell}, &group);
            AddBox(w, "Right", {1, 0, 0}, {cell, cell}, &group);
            AddBox(w, "Neighbour", {4, 3, 0}, {cell, cell}, &board);
            AddBox(w, "Above", {2, 2, 0}, {cell, cell}, &board);
        });
    }
    Vec2 Centre(const char* name) { return world->FindObject(name)->position().xy(); }
    // The ray runs from 0.505 to 1.005 from the centre. The start is past the cell's own edge, at
    // most 0.5 away, so the cell does not hit itself; the end falls short of the second cell over,
    // which begins at 1.5 or later.
    RaycastHit Probe(const char* from, Vec2 direction) {
        return world->Get<Physics2D>().Raycast(Centre(from) + direction * 0.505f, direction, 0.5f);
    }
};

}  // namespace

TEST_P(ProbeTest, ProbesFindTheNeighbouringCellOnly) {
    const Vec2 right{1, 0}, left{-1, 0}, up{0, 1};  // up: towards row 0 under the mirror

    // The start is 1 - 0.505 = 0.495 from Neighbour's centre, and the box edge is half a cell
    // nearer. Cells of 0.98 give 0.495 - 0.49 = 0.005; full cells give -0.005, which is clamped to
    // 0.
    RaycastHit hit = Probe("Right", right);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit.collider->gameObject(), world->FindObject("Neighbour"));
    // A cell of full size contains the probe's start: it is hit at once.
    EXPECT_NEAR(hit.distance, std::max(0.0f, 0.495f - GetParam() / 2), 1e-4f);
    EXPECT_FALSE(Probe("Left", left)) << "column 1 is empty";

    hit = Probe("Left", up);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit.collider->gameObject(), world->FindObject("Above"));
    EXPECT_FALSE(Probe("Right", up)) << "row 2, column 3 is empty";
    EXPECT_FALSE(Probe("Neighbour", up));
}

// No frame runs between a move and the next probe, so queries must see the new transforms at once.
TEST_P(ProbeTest, CollidersFollowTheirObjects) {
    // The neighbour slides away, then the group itself slides up next to it again.
    world->FindObject("Neighbour")->SetLocalPosition({4, 2, 0});
    EXPECT_FALSE(Probe("Right", {1, 0}));
    // Right is now in column 3 of row 2, beside Neighbour in column 4 of the same row.
    world->FindObject("Group")->SetLocalPosition({2, 2, 0});
    world->FindObject("Above")->SetActive(false);
    EXPECT_TRUE(Probe("Right", {1, 0}));
    EXPECT_FALSE(Probe("Left", {0, 1})) << "an inactive object takes no ray";
}

// At 1.0 adjoining boxes touch; at 0.98 a gap of 0.02 lies between them. The probes must find the
// same cells either way.
INSTANTIATE_TEST_SUITE_P(CellSizes, ProbeTest, ::testing::Values(1.0f, 0.98f));

// Off spans x 0.2 to 0.4 and Blind 0.4 to 0.6, so both lie nearer than Trigger and must be passed
// over. Trigger's near edge is 1 - 0.25 = 0.75, and the distance is in world units even though the
// direction has length 2.
TEST_F(PhysicsTest, RaycastChoosesWhatItMayHitAndRefusesBadRays) {
    Load([](World& w) {
        AddBox(w, "Trigger", {1, 0, 0}, {0.5f, 1}).isTrigger = true;
        AddBox(w, "Blind", {0.5f, 0, 0}, {0.2f, 1}).takesRaycasts = false;
        AddBox(w, "Off", {0.3f, 0, 0}, {0.2f, 1}).SetEnabled(false);
        AddBox(w, "Wall", {3, 0, 0}, {1, 1});
    });
    auto& physics = world->Get<Physics2D>();
    RaycastHit hit = physics.Raycast({0, 0}, {2, 0}, 10);  // direction need not be a unit
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name(), "Trigger");
    EXPECT_NEAR(hit.point.x, 0.75f, 1e-5f);
    EXPECT_NEAR(hit.distance, 0.75f, 1e-5f);

    // Capturing starts here, so that only lines written by the five bad rays are counted. A zero
    // direction and a zero, negative or vanishingly small distance miss quietly.
    LogCapture log(world->log());
    EXPECT_FALSE(physics.Raycast({0, 0}, {0, 0}, 1));
    EXPECT_FALSE(physics.Raycast({0, 0}, {1, 0}, 0));
    EXPECT_FALSE(physics.Raycast({0, 0}, {1, 0}, -1));
    EXPECT_FALSE(physics.Raycast({0, 0}, {1, 0}, 1e-30f));
    EXPECT_FALSE(physics.Raycast({0, 0}, {std::nanf(""), 0}, 1));
    EXPECT_EQ(log.lines().size(), 1u) << "only the ray that is not a number is an error";

    // The reference to the physics is used again after the load: it belongs to the world, not to
    // the scene.
    world->LoadSceneNow("Other");
    EXPECT_FALSE(physics.Raycast({0, 0}, {1, 0}, 10)) << "colliders of the old scene are gone";
}

// With true as second argument, colliders that do not take the pointer are passed over, which
// uncovers Over beneath Glass. The point (0.8, 0) is outside Over, half-width 0.5, but inside
// Under, half-width 1.
TEST_F(PhysicsTest, OverlapPointPrefersTheLastAddedPointerCollider) {
    Load([](World& w) {
        AddBox(w, "Under", {0, 0, 0}, {2, 2});
        AddBox(w, "Over", {0, 0, 0}, {1, 1});
        AddBox(w, "Glass", {0, 0, 0}, {1, 1}).takesPointer = false;
        // Turned by 90 degrees, the box covers x 4.9 to 5.1 and y -2 to 2. Hence (5, 1.5) is
        // inside, while (6.5, 0) would be inside only without the turn.
        auto& rotated = AddBox(w, "Rotated", {5, 0, 0}, {4, 0.2f});
        rotated.gameObject().SetLocalRotation(90);
    });
    auto& physics = world->Get<Physics2D>();
    EXPECT_EQ(physics.OverlapPoint({0, 0})->gameObject().name(), "Glass");
    EXPECT_EQ(physics.OverlapPoint({0, 0}, true)->gameObject().name(), "Over");
    EXPECT_EQ(physics.OverlapPoint({0.8f, 0}, true)->gameObject().name(), "Under");
    EXPECT_EQ(physics.OverlapPoint({5, 1.5f})->gameObject().name(), "Rotated");
    EXPECT_EQ(physics.OverlapPoint({6.5f, 0}), nullptr);
}

TEST_F(PhysicsTest, BodyLandsOnTheFloorWalksOnItAndFallsOffItsEnd) {
    Load([](World& w) {
        AddBox(w, "Floor", {0, 0, 0}, {10, 1});  // top at y = 0.5, ends at x = +-5
        // The box is 0.5 high, so it rests with its centre at 0.5 + 0.25 = 0.75. The walker's
        // speed is 0 until the test sets it.
        auto& c = AddBox(w, "Character", {0, 3, 2}, {0.5f, 0.5f});
        c.gameObject().AddComponent<Rigidbody2D>();
        c.gameObject().AddComponent<Walker>();
        AddBox(w, "Shelf", {20, 0, 0}, {2, 1});
        AddBox(w, "Crate", {20, 3, 0}, {1, 1}).gameObject().AddComponent<Rigidbody2D>();
    });
    GameObject& character = *world->FindObject("Character");
    auto& body = *character.GetComponent<Rigidbody2D>();

    world->RunFor(3);  // long enough for a body to fall asleep if it could
    EXPECT_NEAR(character.position().y, 0.75f, 0.02f);
    EXPECT_EQ(character.position().z, 2) << "the object keeps its depth";
    EXPECT_NEAR(body.velocity().y, 0, 0.05f);
    // Crate rests at y = 0.5 + 0.5 = 1, so a height below 0 means it fell more than one unit after
    // Shelf went.
    world->FindObject("Shelf")->SetPosition({20, -100, 0});
    world->RunFor(0.5);
    EXPECT_LT(world->FindObject("Crate")->position().y, 0) << "a body at rest falls when its floor goes";

    // Setting the body's position must show in both the body and its object before any step runs.
    // The height of 0.76 is just above the resting height, so the body is not put into the floor.
    body.SetPosition({1, 0.76f});
    EXPECT_EQ(body.position(), (Vec2{1, 0.76f}));
    EXPECT_NEAR(character.position().x, 1, 1e-6f);

    // Three seconds at speed 1 lead from x = 1 to x = 4, still short of the floor's end at 5.
    character.GetComponent<Walker>()->speed = 1;
    world->RunFor(3);
    EXPECT_NEAR(character.position().x, 4, 0.05f);
    EXPECT_NEAR(character.position().y, 0.75f, 0.02f) << "walking keeps it on the floor";

    // The walk would reach 6.5 and loses the floor at 5 + 0.25 = 5.25, which leaves about 1.25 s
    // of falling. The downward speed shows that setting the position every step does not cancel
    // the velocity gravity builds up.
    world->RunFor(2.5);  // past x = 5.25 nothing holds it up
    EXPECT_LT(character.position().y, -2);
    EXPECT_LT(body.velocity().y, -5);
}

// Diver starts at y = 2 and Character at y = 3, so Diver reaches the water first, which fixes the
// order in Water's log. Floor is no trigger and appears in no log.
TEST_F(PhysicsTest, TriggerEnterIsDeliveredOnceToBothSides) {
    Load([](World& w) {
        AddBox(w, "Floor", {0, -4, 0}, {10, 1});
        auto& trigger = AddBox(w, "Water", {0, 0, 0}, {10, 1});
        trigger.isTrigger = true;
        trigger.gameObject().AddComponent<TriggerLog>();
        auto& c = AddBox(w, "Character", {0, 3, 0}, {0.5f, 0.5f});
        c.gameObject().AddComponent<Rigidbody2D>();
        c.gameObject().AddComponent<TriggerLog>();
        // A second faller that destroys itself on entering.
        auto& d = AddBox(w, "Diver", {3, 2, 0}, {0.5f, 0.5f});
        d.gameObject().AddComponent<Rigidbody2D>();
        d.gameObject().AddComponent<TriggerLog>().destroyOnEnter = true;
    });
    // Only components that survive the run are held by pointer; Diver destroys itself on the way,
    // so it is looked up by name afterwards.
    auto* water = world->FindObject("Water")->GetComponent<TriggerLog>();
    auto* character = world->FindObject("Character")->GetComponent<TriggerLog>();
    world->RunFor(3);  // through the water and onto the floor
    EXPECT_LT(world->FindObject("Character")->position().y, -3);
    EXPECT_EQ(character->entered, (std::vector<std::string>{"Water"}));
    EXPECT_EQ(water->entered, (std::vector<std::string>{"Diver", "Character"}));
    EXPECT_EQ(world->FindObject("Diver"), nullptr);
}

TEST_F(PhysicsTest, ABodyThatTurnsAroundUnderAMirroredParentStillFallsAndEntersOnce) {
    Load([](World& w) {
        auto& board = w.CreateObject({.name = "Board", .scale = {1, -1, 1}});
        AddBox(w, "Floor", {0, -4, 0}, {10, 1});
        auto& water = AddBox(w, "Water", {0, 0, 0}, {10, 1});
        water.isTrigger = true;
        auto& c = AddBox(w, "Character", {0, -3, 0}, {0.5f, 0.5f}, &board);  // world y = 3
        c.offset = {0.1f, 0.2f};
        c.gameObject().AddComponent<Rigidbody2D>();
        // The x offset alternates between 0.1 and -0.1 while the body is in the water. That must
        // neither count as a new entry, nor stop the fall, nor push the object away from x = 0.
        c.gameObject().AddComponent<Flipper>();
        c.gameObject().AddComponent<TriggerLog>();
    });
    GameObject& character = *world->FindObject("Character");
    world->RunFor(3);
    // The box hangs 0.2 below the origin under the mirror; its bottom rests on y = -3.5.
    EXPECT_NEAR(character.position().y, -3.5f + 0.25f + 0.2f, 0.02f);
    EXPECT_NEAR(character.position().x, 0, 0.01f);
    EXPECT_EQ(character.GetComponent<TriggerLog>()->entered, (std::vector<std::string>{"Water"}));
}

// The body is static from the start and turns dynamic between frames. The velocity must read back
// at once and still be there when the next step runs.
TEST_F(PhysicsTest, ABodyMadeDynamicTakesAVelocitySetBeforeTheNextStep) {
    Load([](World& w) {
        auto& c = AddBox(w, "Puck", {0, 0, 0}, {0.5f, 0.5f});
        auto& body = c.gameObject().AddComponent<Rigidbody2D>();
        body.bodyType = Rigidbody2D::BodyType::Static;
        body.gravityScale = 0;
    });
    Frame();
    auto& body = *world->FindObject("Puck")->GetComponent<Rigidbody2D>();
    body.bodyType = Rigidbody2D::BodyType::Dynamic;
    body.SetVelocity({3, 0});
    EXPECT_EQ(body.velocity(), (Vec2{3, 0}));
    // With no gravity, 3 units per second for one second give x = 3. The tolerance of 0.1 covers
    // one fixed step more or less, 3 * 0.02 = 0.06.
    world->RunFor(1);
    EXPECT_NEAR(world->FindObject("Puck")->position().x, 3, 0.1f);
}
