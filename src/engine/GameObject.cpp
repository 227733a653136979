/*
 * Keeps a tree of objects in which each caches two things that depend on its parents: whether it
 * is active and its world transform. Activity is recomputed at once, from the changed object down.
 * The transform is only marked stale downwards, then rebuilt on reading by localToWorld, which
 * asks the parents first. SetParent goes through both paths and moves ownership between a parent's
 * list and the world's roots. The world hears of activation only when the effective state flips.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <cstring>

#include "engine/World.h"

namespace engine {

namespace {

// Bitwise, so that writing back the same value (a -0 for a 0 included) keeps what was computed.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, so that no child outlives the parent it points at.
    children_.clear();
    components_.clear();
}

void GameObject::RefreshActive() {
    // Reads the parent's cached flag, so a parent must be up to date before its children are
    // visited.
    activeInHierarchy_ = active_ && (!parent_ || parent_->activeInHierarchy_);
    for (auto& child : children_) child->RefreshActive();
}

void GameObject::SetActive(bool active) {
    if (active == active_) return;
    bool wasActive = activeInHierarchy();
    active_ = active;
    RefreshActive();
    bool isActive = activeInHierarchy();
    // Under an inactive parent only active_ changes: both effective values are false and the world
    // is told nothing.
    if (wasActive && !isActive) world_->OnDeactivated(*this);
    if (!wasActive && isActive) world_->OnActivated(*this);
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

void GameObject::SetParent(GameObject* parent, bool keepWorldTransform) {
    if (parent == parent_) return;
    if (parent == this || (parent && parent->IsChildOf(*this))) return;  // would make a cycle
    Affine world = localToWorld();
    bool wasActive = activeInHierarchy();

    // Owns this object while it is in neither list; letting it go early would destroy the object.
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
        self = std::move(*it);
        siblings.erase(it);
    } else {
        world_->RemoveRoot(*this, self);
    }
    parent_ = parent;
    TransformChanged();
    RefreshActive();
    if (parent)
        parent->children_.push_back(std::move(self));
    else
        world_->AddRoot(std::move(self));

    if (keepWorldTransform) {
        Affine parentWorld = parent ? parent->localToWorld() : Affine{};
        // Solves parentWorld * local = world: with an unrotated, unscaled parent at x 3 and a
        // world x of 5, local x becomes 2.
        Affine local = parentWorld.Inverse() * world;
        localPosition_ = local.t;
        // Scale and rotation from the columns of the linear part; a mirror stays in y.
        float sx = std::sqrt(local.m[0][0] * local.m[0][0] + local.m[1][0] * local.m[1][0]);
        float sy = std::sqrt(local.m[0][1] * local.m[0][1] + local.m[1][1] * local.m[1][1]);
        float det = local.Det2();
        // Column lengths are never negative, so the determinant's sign brings a mirror back:
        // columns (-2, 0) and (0, 3) give scales 2 and -3 with a rotation of 180 degrees.
        if (det < 0) sy = -sy;
        localRotation_ = sx > 0 ? std::atan2(local.m[1][0], local.m[0][0]) / kDegToRad : 0.0f;
        if (std::abs(localRotation_) < 1e-4f) localRotation_ = 0;
        // Removes rounding drift: 0.999998 becomes 1, while 1.001 stays.
        auto snap = [](float v) {
            float r = std::round(v);
            return std::abs(v - r) < 1e-5f ? r : v;
        };
        localScale_ = {snap(sx), snap(sy), snap(local.m[2][2])};
        localPosition_ = {localPosition_.x, localPosition_.y, localPosition_.z};
    }
    // Told last, so that the world sees the new parent and transform.
    bool isActive = activeInHierarchy();
    if (wasActive && !isActive) world_->OnDeactivated(*this);
    if (!wasActive && isActive) world_->OnActivated(*this);
}

void GameObject::SetAsFirstSibling() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    // Moves this object to the front and keeps the order of the others: called on C, the list A,
    // B, C becomes C, A, B.
    std::rotate(siblings.begin(), it, it + 1);
}

void GameObject::SetLocalPosition(Vec3 p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    TransformChanged();
}

void GameObject::SetLocalRotation(float degrees) {
    if (SameBits(degrees, localRotation_)) return;
    localRotation_ = degrees;
    TransformChanged();
}

void GameObject::SetLocalScale(Vec3 s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    TransformChanged();
}

void GameObject::TransformChanged() {
    if (worldStale_) return;
    worldStale_ = true;
    ++transformVersion_;
    for (auto& child : children_) child->TransformChanged();
}

const Affine& GameObject::localToWorld() const {
    if (worldStale_) {
        Affine local = Affine::FromTrs(localPosition_, localRotation_, localScale_);
        worldTransform_ = parent_ ? parent_->localToWorld() * local : local;
        worldStale_ = false;
    }
    return worldTransform_;
}

Vec3 GameObject::position() const {
    return parent_ ? parent_->localToWorld().Apply(localPosition_) : localPosition_;
}

void GameObject::SetPosition(Vec3 world) {
    SetLocalPosition(parent_ ? parent_->worldToLocal().Apply(world) : world);
}

void GameObject::RotateWorld(float degrees) {
    bool mirrored = parent_ && parent_->localToWorld().Det2() < 0;
    // A mirrored parent reverses the sense of turning, so there a turn of 30 from a local rotation
    // of 10 gives -20.
    SetLocalRotation(localRotation_ + (mirrored ? -degrees : degrees));
}

void GameObject::RegisterComponent(Component& c) { world_->OnComponentAdded(c); }

}  // namespace engine
