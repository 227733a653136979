#include "engine/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody2D.h"
#include "engine/World.h"

// Box2D 2.4.1 times every step, its collision and solver phases and every island for its
// b2Profile, reading the wall clock a dozen times a step, with no switch to turn that off:
// about 7 % of headless play went into reading the clock. Nothing here reads b2Profile.
// These take the place of the library's own timer (its calls to it go through the dynamic
// linker, which finds the program's definition first; a static Box2D takes these instead of
// its own): a step reads no clock, and b2Profile's times read 0.
b2Timer::b2Timer() {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0; }

namespace engine {

namespace {

// Box2D cannot give mass to a box of no area (it asserts); smaller boxes take part in nothing.
constexpr float kMinHalfExtent = 5e-4f;
// Shapes are rebuilt only when they change by more than this, so that float noise between a
// body and its object does not drop and remake contacts (and repeat trigger events).
constexpr float kShapeTolerance = 1e-5f;
// An endless ray is cast this far.
constexpr float kMaxRayLength = 1e6f;
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;

bool Finite(float v) { return std::isfinite(v); }
bool Finite(Vec2 v) { return Finite(v.x) && Finite(v.y); }

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

b2BodyType ToB2(Rigidbody2D::BodyType type) {
    switch (type) {
        case Rigidbody2D::BodyType::Kinematic:
            return b2_kinematicBody;
        case Rigidbody2D::BodyType::Static:
            return b2_staticBody;
        case Rigidbody2D::BodyType::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

// The angle of a body is the direction of its object's local up axis, so an object that
// faces the other way by a negative x scale does not turn its body half around.
float BodyAngle(const Affine& m) { return std::atan2(-m.m[0][1], m.m[1][1]); }

// Box angles matter only up to a half turn.
float WrapHalfTurn(float a) {
    while (a > kPi / 2) a -= kPi;
    while (a <= -kPi / 2) a += kPi;
    return a;
}

float WrapAngle(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a <= -kPi) a += 2 * kPi;
    return a;
}

b2Vec2 Rotate(b2Vec2 v, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

bool Near(float a, float b) { return std::abs(a - b) <= kShapeTolerance; }
bool Near(b2Vec2 a, b2Vec2 b) { return Near(a.x, b.x) && Near(a.y, b.y); }
bool NearAngle(float a, float b) { return std::abs(WrapHalfTurn(a - b)) <= kShapeTolerance; }

// A collider's box in world space.
struct WorldBox {
    b2Vec2 centre;
    b2Vec2 offset;  // centre minus the object's origin
    float angle;
    b2Vec2 half;
};

WorldBox BoxOf(const Collider& c, const Affine& m) {
    Vec3 offset = m.ApplyLinear({c.offset.x, c.offset.y, 0});
    float sx = std::hypot(m.m[0][0], m.m[1][0]);
    float sy = std::hypot(m.m[0][1], m.m[1][1]);
    // A box is the same whichever way its axes point, so mirrors need no care here.
    float angle = WrapHalfTurn(std::atan2(m.m[1][0], m.m[0][0]));
    return {{m.t.x + offset.x, m.t.y + offset.y},
            {offset.x, offset.y},
            angle,
            {std::abs(c.size.x) * sx / 2, std::abs(c.size.y) * sy / 2}};
}

Collider* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider*>(fixture->GetUserData().pointer);
}

struct ClosestRay final : b2RayCastCallback {
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2&, float fraction) override {
        Collider* c = ColliderOf(f);
        if (!c || !c->takesRaycasts) return -1;  // skip it, go on
        collider = c;
        point = p;
        hitFraction = fraction;
        return fraction;  // keep only what is closer
    }

    Collider* collider = nullptr;
    b2Vec2 point{0, 0};
    float hitFraction = 1;
};

}  // namespace

struct Physics2D::Impl {
    struct ColliderEntry {
        Ref<Collider> ref;
        const Collider* key;
        b2Body* ownBody = nullptr;  // the static body of a collider with no rigid body
        b2Fixture* fixture = nullptr;
        b2Body* fixtureBody = nullptr;
        b2Vec2 half{0, 0};
        b2Vec2 centre{0, 0};  // in the body's frame
        float angle = 0;      // in the body's frame
        bool sensor = false;
        bool reportedBad = false;
        // What the fixture was last made from: while all of it holds, the fixture stands.
        bool synced = false;
        uint64_t transformVersion = 0;
        uint64_t bodiesVersion = 0;
        Vec2 size{0, 0};
        Vec2 offset{0, 0};
        bool trigger = false;
    };
    struct BodyEntry {
        Ref<Rigidbody2D> ref;
        const Rigidbody2D* key;
        b2Body* body;
        // The object's transform as last matched to the body; a difference means that
        // something else moved the object and the body must follow.
        Vec3 lastPosition;
        float lastAngle;
    };
    struct TriggerPair {
        Ref<Collider> a, b;
    };

    explicit Impl(World& w) : world(w), b2(b2Vec2(0, 0)) {
        // Discrete steps only (see the class comment): the time-of-impact pass for every
        // awake body was a seventh of headless play.
        b2.SetContinuousPhysics(false);
    }

    ColliderEntry* Find(const Collider& c) {
        for (auto& e : colliders)
            if (e.key == &c) return &e;
        return nullptr;
    }
    BodyEntry* Find(const Rigidbody2D& rb) {
        for (auto& e : bodies)
            if (e.key == &rb) return &e;
        return nullptr;
    }

    void DropFixture(ColliderEntry& e) {
        if (e.fixture) e.fixtureBody->DestroyFixture(e.fixture);
        e.fixture = nullptr;
        e.fixtureBody = nullptr;
        e.synced = false;
    }

    void DestroyCollider(ColliderEntry& e) {
        DropFixture(e);
        if (e.ownBody) b2.DestroyBody(e.ownBody);
        e.ownBody = nullptr;
    }

    void DestroyBody(BodyEntry& e) {
        // Box2D destroys the fixtures with their body; forget them first.
        for (auto& c : colliders)
            if (c.fixtureBody == e.body) DropFixture(c);
        b2.DestroyBody(e.body);
    }

    // The body a collider belongs to: that of the nearest object, itself first, with a live
    // rigid body.
    // Compares against the few registered bodies rather than searching every ancestor's
    // components: this runs for every collider before every query.
    BodyEntry* OwnerOf(const Collider& c) {
        if (bodies.empty()) return nullptr;
        for (const GameObject* o = &c.gameObject(); o; o = o->parent())
            for (auto& e : bodies)
                if (&e.key->gameObject() == o && e.key->isActiveAndEnabled()) return &e;
        return nullptr;
    }

    void MatchObject(BodyEntry& e) {
        Affine m = e.key->gameObject().localToWorld();
        e.lastPosition = m.t;
        e.lastAngle = BodyAngle(m);
    }

    void SyncBody(BodyEntry& e) {
        Rigidbody2D& rb = *e.ref.get();
        bool active = rb.isActiveAndEnabled();
        if (e.body->IsEnabled() != active) {
            e.body->SetEnabled(active);
            // Colliders change hands, and the body's fixtures come or go for queries.
            ++bodiesVersion;
        }
        if (!active) return;
        if (b2BodyType type = ToB2(rb.bodyType); e.body->GetType() != type) e.body->SetType(type);
        if (Finite(rb.gravityScale) && e.body->GetGravityScale() != rb.gravityScale)
            e.body->SetGravityScale(rb.gravityScale);
        if (e.body->IsFixedRotation() != rb.freezeRotation) e.body->SetFixedRotation(rb.freezeRotation);
        Affine m = rb.gameObject().localToWorld();
        float angle = BodyAngle(m);
        if (m.t == e.lastPosition && angle == e.lastAngle) return;
        if (!Finite(m.t.xy()) || !Finite(angle)) return;
        e.body->SetTransform(b2Vec2(m.t.x, m.t.y), angle);
        e.body->SetAwake(true);
        e.lastPosition = m.t;
        e.lastAngle = angle;
    }

    void SyncCollider(ColliderEntry& e) {
        Collider& c = *e.ref.get();
        if (!c.isActiveAndEnabled()) {
            DropFixture(e);
            return;
        }
        const GameObject& object = c.gameObject();
        const Affine& m = object.localToWorld();
        if (e.synced && e.transformVersion == object.transformVersion() && e.bodiesVersion == bodiesVersion &&
            e.size == c.size && e.offset == c.offset && e.trigger == c.isTrigger)
            return;
        SyncChangedCollider(e, c, m);
        e.synced = true;
        e.transformVersion = object.transformVersion();
        e.bodiesVersion = bodiesVersion;
        e.size = c.size;
        e.offset = c.offset;
        e.trigger = c.isTrigger;
    }

    void SyncChangedCollider(ColliderEntry& e, Collider& c, const Affine& m) {
        WorldBox box = BoxOf(c, m);
        bool finite = Finite(FromB2(box.centre)) && Finite(FromB2(box.half)) && Finite(box.angle);
        if (!finite || box.half.x < kMinHalfExtent || box.half.y < kMinHalfExtent) {
            // A box scaled to nothing (a spawn animation, say) is simply absent; a broken
            // transform is worth a line, once.
            if (!finite && !e.reportedBad) {
                world.log().Error("collider on " + c.gameObject().name() +
                                  " has a transform that is not a number; it takes part in nothing");
                e.reportedBad = true;
            }
            DropFixture(e);
            return;
        }
        e.reportedBad = false;

        b2Body* target;
        b2Vec2 centre{0, 0};
        float angle = 0;
        if (BodyEntry* owner = OwnerOf(c)) {
            target = owner->body;
            GameObject& bodyObject = owner->key->gameObject();
            Affine bm = bodyObject.localToWorld();
            float bodyAngle = BodyAngle(bm);
            b2Vec2 fromBody = &bodyObject == &c.gameObject()
                                  ? box.offset
                                  : b2Vec2(box.centre.x - bm.t.x, box.centre.y - bm.t.y);
            centre = Rotate(fromBody, -bodyAngle);
            angle = WrapHalfTurn(box.angle - bodyAngle);
        } else {
            if (!e.ownBody) {
                b2BodyDef def;
                def.type = b2_staticBody;
                def.position = box.centre;
                def.angle = box.angle;
                e.ownBody = b2.CreateBody(&def);
            } else if (e.ownBody->GetPosition() != box.centre || e.ownBody->GetAngle() != box.angle) {
                e.ownBody->SetTransform(box.centre, box.angle);
            }
            target = e.ownBody;
        }

        if (e.fixture && e.fixtureBody == target && e.sensor == c.isTrigger && Near(e.half, box.half) &&
            Near(e.centre, centre) && NearAngle(e.angle, angle))
            return;
        DropFixture(e);
        b2PolygonShape shape;
        shape.SetAsBox(box.half.x, box.half.y, centre, angle);
        b2FixtureDef def;
        def.shape = &shape;
        def.density = 1;
        def.friction = 0.4f;
        def.isSensor = c.isTrigger;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        e.fixture = target->CreateFixture(&def);
        e.fixtureBody = target;
        e.half = box.half;
        e.centre = centre;
        e.angle = angle;
        e.sensor = c.isTrigger;
    }

    void Sync() {
        // Entries of components that vanished without saying so (they always should).
        for (auto& e : colliders)
            if (!e.ref) DestroyCollider(e);
        std::erase_if(colliders, [](const ColliderEntry& e) { return !e.ref; });
        for (auto& e : bodies)
            if (!e.ref) DestroyBody(e);
        if (std::erase_if(bodies, [](const BodyEntry& e) { return !e.ref; }) > 0) ++bodiesVersion;

        for (auto& e : bodies) SyncBody(e);
        for (auto& e : colliders) SyncCollider(e);
    }

    // Whether the entry takes part in queries now (valid after Sync).
    static bool Live(const ColliderEntry& e) { return e.fixture && e.fixtureBody->IsEnabled(); }

    void WriteBack() {
        for (auto& e : bodies) {
            Rigidbody2D* rb = e.ref.get();
            if (!rb || !rb->isActiveAndEnabled() || e.body->GetType() == b2_staticBody) continue;
            GameObject& o = rb->gameObject();
            b2Vec2 p = e.body->GetPosition();
            o.SetPosition({p.x, p.y, o.position().z});
            if (!rb->freezeRotation) {
                float turn = WrapAngle(e.body->GetAngle() - BodyAngle(o.localToWorld()));
                if (turn != 0) o.RotateWorld(turn / kDegToRad);
            }
            MatchObject(e);
        }
    }

    // The trigger pairs that touch now and did not after the previous step. Kept by pair
    // rather than taken from Box2D's begin-contact events: a shape that is rebuilt (an
    // object turning around mirrors its offset) loses its contact and would enter again.
    std::vector<TriggerPair> NewTriggerContacts() {
        std::vector<TriggerPair> now;
        for (b2Contact* contact = b2.GetContactList(); contact; contact = contact->GetNext()) {
            b2Fixture* a = contact->GetFixtureA();
            b2Fixture* b = contact->GetFixtureB();
            if (!contact->IsTouching() || (!a->IsSensor() && !b->IsSensor())) continue;
            now.push_back({ColliderOf(a), ColliderOf(b)});
        }
        auto same = [](const TriggerPair& x, const TriggerPair& y) {
            // The life tokens, not the addresses: a token outlives its object, an address is reused.
            const LifeToken *xa = x.a.token().get(), *xb = x.b.token().get();
            const LifeToken *ya = y.a.token().get(), *yb = y.b.token().get();
            return (xa == ya && xb == yb) || (xa == yb && xb == ya);
        };
        std::vector<TriggerPair> entered;
        for (auto& pair : now)
            if (std::none_of(touching.begin(), touching.end(), [&](auto& old) { return same(old, pair); }))
                entered.push_back(pair);
        touching = std::move(now);
        return entered;
    }

    void DeliverTriggers() {
        // Handlers may destroy things; the pairs hold their colliders weakly.
        for (auto& pair : NewTriggerContacts()) {
            Deliver(pair.a, pair.b);
            Deliver(pair.b, pair.a);
        }
    }

    // OnTriggerEntered(other) on the enabled components of `self`'s object.
    static void Deliver(const Ref<Collider>& self, const Ref<Collider>& other) {
        Collider* s = self.get();
        if (!s || !other) return;
        std::vector<Ref<Component>> targets;
        for (auto& c : s->gameObject().components()) targets.emplace_back(c.get());
        for (auto& ref : targets) {
            Collider* o = other.get();
            if (!o) return;
            if (Component* c = ref.get(); c && c->isActiveAndEnabled()) c->OnTriggerEntered(*o);
        }
    }

    World& world;
    b2World b2;
    // Changes whenever a collider may have changed hands between bodies.
    uint64_t bodiesVersion = 0;
    // Trigger pairs touching after the last step.
    std::vector<TriggerPair> touching;
    // In the order they were added; point queries prefer the last.
    std::vector<ColliderEntry> colliders;
    // Where the last removed collider stood.
    size_t removedAt = 0;
    std::vector<BodyEntry> bodies;
};

Physics2D::Physics2D(World& world) : Service(world), impl_(std::make_unique<Impl>(world)) {}

Physics2D::~Physics2D() = default;

void Physics2D::Add(Collider& collider) {
    if (impl_->Find(collider)) return;
    impl_->colliders.push_back({Ref<Collider>(collider), &collider});
}

void Physics2D::Remove(Collider& collider) {
    auto& list = impl_->colliders;
    // A teardown removes colliders about in the order they came: the search starts where the
    // last one was found, not over the holes before it.
    auto matches = [&](auto& e) { return e.key == &collider; };
    const auto from = list.begin() + static_cast<std::ptrdiff_t>(std::min(impl_->removedAt, list.size()));
    auto it = std::find_if(from, list.end(), matches);
    if (it == list.end()) {
        it = std::find_if(list.begin(), from, matches);
        if (it == from) return;
    }
    impl_->removedAt = static_cast<size_t>(it - list.begin());
    impl_->DestroyCollider(*it);
    // Left as a hole that the next sync closes: a scene's teardown removes every collider in
    // turn, and closing the list up behind each one moved all the rest each time.
    it->ref.Reset();
    it->key = nullptr;
}

void Physics2D::Add(Rigidbody2D& rb) {
    if (impl_->Find(rb)) return;
    Affine m = rb.gameObject().localToWorld();
    b2BodyDef def;
    def.type = ToB2(rb.bodyType);
    if (Finite(m.t.xy())) def.position.Set(m.t.x, m.t.y);
    if (float angle = BodyAngle(m); Finite(angle)) def.angle = angle;
    if (Finite(rb.gravityScale)) def.gravityScale = rb.gravityScale;
    def.fixedRotation = rb.freezeRotation;
    // A body that fell asleep would hang in the air once its floor moved away.
    def.allowSleep = false;
    def.enabled = rb.isActiveAndEnabled();
    if (def.type != b2_staticBody && Finite(rb.velocity_)) def.linearVelocity = ToB2(rb.velocity_);
    b2Body* body = impl_->b2.CreateBody(&def);
    impl_->bodies.push_back({Ref<Rigidbody2D>(rb), &rb, body, m.t, BodyAngle(m)});
    ++impl_->bodiesVersion;
}

void Physics2D::Remove(Rigidbody2D& rb) {
    auto& list = impl_->bodies;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& e) { return e.key == &rb; });
    if (it == list.end()) return;
    impl_->DestroyBody(*it);
    list.erase(it);
    ++impl_->bodiesVersion;
}

Vec2 Physics2D::BodyPosition(const Rigidbody2D& rb) const {
    Impl::BodyEntry* e = impl_->Find(rb);
    if (!e) return rb.gameObject().position().xy();
    // Pick up a move of the object made since the last step.
    impl_->SyncBody(*e);
    return FromB2(e->body->GetPosition());
}

void Physics2D::SetBodyPosition(Rigidbody2D& rb, Vec2 position) {
    GameObject& o = rb.gameObject();
    if (!Finite(position)) {
        world().log().Error("rigid body of " + o.name() + " refused a position that is not a number");
        return;
    }
    o.SetPosition({position.x, position.y, o.position().z});
    Impl::BodyEntry* e = impl_->Find(rb);
    if (!e) return;
    e->body->SetTransform(ToB2(position), e->body->GetAngle());
    e->body->SetAwake(true);
    impl_->MatchObject(*e);
}

Vec2 Physics2D::BodyVelocity(const Rigidbody2D& rb) const {
    Impl::BodyEntry* e = impl_->Find(rb);
    if (!e) return rb.velocity_;
    impl_->SyncBody(*e);
    return FromB2(e->body->GetLinearVelocity());
}

void Physics2D::SetBodyVelocity(Rigidbody2D& rb, Vec2 velocity) {
    if (!Finite(velocity)) {
        world().log().Error("rigid body of " + rb.gameObject().name() +
                            " refused a velocity that is not a number");
        return;
    }
    if (Impl::BodyEntry* e = impl_->Find(rb)) {
        // A body made dynamic since the last step takes the velocity only once it is.
        impl_->SyncBody(*e);
        e->body->SetLinearVelocity(ToB2(velocity));
    }
}

RaycastHit Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance) {
    if (!Finite(origin) || !Finite(direction) || std::isnan(distance)) {
        world().log().Error("ray cast refused: its origin, direction or length is not a number");
        return {};
    }
    float length = direction.Length();
    if (!(length > 0) || !(distance > 0)) return {};
    distance = std::min(distance, kMaxRayLength);
    impl_->Sync();

    // Box2D does not report a fixture that contains the start of the ray; such a collider is
    // the first thing the ray meets.
    for (auto it = impl_->colliders.rbegin(); it != impl_->colliders.rend(); ++it) {
        Collider* c = it->ref.get();
        if (c && Impl::Live(*it) && c->takesRaycasts && it->fixture->TestPoint(ToB2(origin)))
            return {Ref<Collider>(c), origin, 0};
    }

    Vec2 unit = direction * (1 / length);
    b2Vec2 p1 = ToB2(origin);
    b2Vec2 p2 = ToB2(origin + unit * distance);
    // A ray too short to leave its origin in float precision would abort Box2D.
    if ((p2 - p1).LengthSquared() <= 0) return {};
    ClosestRay ray;
    impl_->b2.RayCast(&ray, p1, p2);
    if (!ray.collider) return {};
    return {Ref<Collider>(ray.collider), FromB2(ray.point), ray.hitFraction * (p2 - p1).Length()};
}

Collider* Physics2D::OverlapPoint(Vec2 point, bool pointerOnly) {
    if (!Finite(point)) {
        world().log().Error("point query refused: the point is not a number");
        return nullptr;
    }
    impl_->Sync();
    Collider* hit = nullptr;
    for (auto it = impl_->colliders.rbegin(); it != impl_->colliders.rend() && !hit; ++it) {
        Collider* c = it->ref.get();
        if (!c || !Impl::Live(*it) || (pointerOnly && !c->takesPointer)) continue;
        if (it->fixture->TestPoint(ToB2(point))) hit = c;
    }
    return hit;
}

void Physics2D::AfterFixedStep() {
    float dt = world().time().fixedDeltaTime;
    if (!(dt > 0)) return;
    // Objects move all frame long; the world catches up with them once, right before it steps.
    // Queries and body reads in between catch up on what they touch.
    impl_->Sync();
    impl_->b2.SetGravity(Finite(gravity) ? ToB2(gravity) : b2Vec2(0, 0));
    impl_->b2.Step(dt, kVelocityIterations, kPositionIterations);
    impl_->WriteBack();
    impl_->DeliverTriggers();
}

}  // namespace engine
