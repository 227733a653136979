#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"

namespace engine {

class World;

// A scene object: a name, an active flag, a place in the hierarchy, a transform and its
// components. The world owns root objects; every object owns its children and components.
class GameObject final : public Object {
public:
    World& world() const { return *world_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Deactivating ends the routines run by this object and its children.
    void SetActive(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* FindChild(std::string_view name) const;  // direct children only
    // Moves this object under `parent` (nullptr: to the root); by default its world
    // position, rotation and scale stay as they are.
    void SetParent(GameObject* parent, bool keepWorldTransform = true);
    void SetAsFirstSibling();
    bool IsChildOf(const GameObject& ancestor) const;

    // Transform. Local values are relative to the parent; world values through all parents.
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    float localRotation() const { return localRotation_; }  // degrees about z
    void SetLocalRotation(float degrees);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    // Kept from one call to the next until this object or a parent changes its transform.
    const Affine& localToWorld() const;
    // Differs from any value read after localToWorld() once the world transform may have
    // changed since: a cheap test of "has this object moved" for those who follow it.
    uint64_t transformVersion() const { return transformVersion_; }
    Affine worldToLocal() const { return localToWorld().Inverse(); }
    Vec3 position() const;
    void SetPosition(Vec3 world);
    // Turns the object about the world z axis by `degrees`, whatever mirrors its parents.
    void RotateWorld(float degrees);
    // Points from this object's local space into world space and back.
    Vec3 TransformPoint(Vec3 local) const { return localToWorld().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return worldToLocal().Apply(world); }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    // The component of type T while it is enabled and this object is active in the hierarchy.
    template <class T>
    T* GetActiveComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The template this object was built from, for copies of it.
    const Prefab& prefab() const { return prefab_; }
    bool pendingDestroy() const { return pendingDestroy_; }
    bool keptAcrossLoads() const { return kept_; }

    GameObject(World& world, std::string name);
    ~GameObject() override;

private:
    friend class World;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const;
    void RegisterComponent(Component& c);
    // Forgets the world transform of this object and its children.
    void TransformChanged();
    // Works out again whether this object and its children are active in the hierarchy.
    void RefreshActive();

    World* world_;
    std::string name_;
    bool active_ = true;
    // Asked for by every hook of every component each frame; kept up to date by RefreshActive.
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    bool kept_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    // A child's world transform is only ever kept while its parent's is: a stale object
    // therefore has only stale children, and forgetting stops at the first stale one.
    mutable Affine worldTransform_;
    mutable bool worldStale_ = true;
    uint64_t transformVersion_ = 0;
    Prefab prefab_;
};

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    ref.object_ = this;
    // A type that does not declare a frame hook of its own is left out of that hook's walks.
    ref.noFrameHook_ = std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
    ref.noFixedStepHook_ = std::is_same_v<decltype(&T::OnFixedStep), void (Component::*)()>;
    // Most objects carry a few components: room for them at once, not grown one by one.
    if (components_.capacity() == 0) components_.reserve(4);
    components_.push_back(std::move(c));
    RegisterComponent(ref);
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetActiveComponent() const {
    T* c = GetComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (first) return;
        }
    for (auto& child : children_) {
        if (first && !out.empty()) return;
        child->CollectInChildren(out, includeInactive, first);
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

}  // namespace engine
