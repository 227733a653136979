#include "engine/World.h"

#include <algorithm>
#include <unordered_set>

#include "engine/MemoryStore.h"

namespace engine {

namespace {

constexpr double kWorldTimeEpsilon = 1e-6;
// A frame may run at most this many fixed steps; the rest of a long stall is dropped.
constexpr int kMaxFixedStepsPerFrame = 20;

void CollectTree(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (auto& c : o.children()) CollectTree(*c, out);
}

}  // namespace

World::World(WorldConfig config) : random_(config.seed), assets_(config.assetRoot), routines_(time_, log_) {
    log_.SetEchoToStderr(config.logToStderr);
    store_ = std::make_unique<MemoryStore>();
    dataDir_ = std::move(config.dataDir);
}

World::~World() {
    tearingDown_ = true;
    routines_.Clear();
    delayed_.clear();
    for (size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && c->created_ && !c->dying_) c->OnDestroyed();
    routines_.Clear();
    components_.clear();
    while (!roots_.empty()) roots_.pop_back();
    // Services go last: components may reach them while being destroyed.
    while (!services_.empty()) services_.pop_back();
}

GameObject& World::CreateObject(ObjectDef def) {
    thread_.Check("engine::World::CreateObject");
    auto obj = std::make_unique<GameObject>(*this, std::move(def.name));
    GameObject& ref = *obj;
    ref.localPosition_ = def.position;
    ref.localRotation_ = def.rotation;
    ref.localScale_ = def.scale;
    ref.active_ = def.active;
    if (def.parent) {
        ref.parent_ = def.parent;
        // A parent mostly has a few children (a block group's drawers): room for them at once.
        if (def.parent->children_.capacity() == 0) def.parent->children_.reserve(4);
        def.parent->children_.push_back(std::move(obj));
    } else {
        roots_.push_back(std::move(obj));
    }
    ref.RefreshActive();
    return ref;
}

void World::RemoveRoot(GameObject& object, std::unique_ptr<GameObject>& out) {
    thread_.Check("engine::World::RemoveRoot");
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == &object; });
    if (it == roots_.end()) return;
    out = std::move(*it);
    roots_.erase(it);
}

void World::AddRoot(std::unique_ptr<GameObject> object) {
    thread_.Check("engine::World::AddRoot");
    roots_.push_back(std::move(object));
}

GameObject& World::Instantiate(const Prefab& prefab, GameObject* parent) {
    thread_.Check("engine::World::Instantiate");
    BeginBatch();
    GameObject& root = prefab.BuildInto(*this, parent);
    root.prefab_ = prefab;
    EndBatch();
    return root;
}

GameObject* World::Instantiate(const GameObject& original, Vec3 worldPosition, GameObject* parent) {
    thread_.Check("engine::World::Instantiate");
    if (!original.prefab().valid()) {
        log_.Error("cannot copy " + original.name() + ": it was not built from a template");
        return nullptr;
    }
    BeginBatch();
    GameObject& root = original.prefab().BuildInto(*this, parent);
    root.prefab_ = original.prefab();
    root.active_ = original.activeSelf();
    root.RefreshActive();
    root.SetLocalRotation(0);
    root.SetLocalScale(original.localScale());
    root.SetPosition(worldPosition);
    EndBatch();
    return &root;
}

void World::Destroy(GameObject& object, float delaySeconds) {
    thread_.Check("engine::World::Destroy");
    if (delaySeconds > 0) {
        delayed_.push_back({object.lifeToken(), {}, time_.time, delaySeconds, time_.frameCount});
        return;
    }
    if (object.pendingDestroy_) return;
    object.pendingDestroy_ = true;
    pendingDestroy_.emplace_back(object);
}

void World::KeepAcrossLoads(GameObject& object) {
    thread_.Check("engine::World::KeepAcrossLoads");
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    root->kept_ = true;
}

void World::OnComponentAdded(Component& c) {
    thread_.Check("engine::World::OnComponentAdded");
    c.serial_ = nextSerial_++;
    c.slot_ = components_.size();
    components_.push_back(&c);
    ++componentsVersion_;
    if (batchDepth_ > 0) {
        pendingCreate_.push_back(&c);
    } else if (c.gameObject().activeInHierarchy()) {
        CreateNow(c);
    }
}

void World::CreateNow(Component& c) {
    if (c.created_) return;
    c.created_ = true;
    AddUnstarted(c);
    c.OnCreate();
}

void World::AddUnstarted(Component& c) {
    // Mostly made in the order they were added; one on an object activated later goes
    // in its place.
    if (unstarted_.empty() || unstarted_.back().serial < c.serial_) {
        unstarted_.push_back({c.serial_, &c});
        return;
    }
    auto at = std::lower_bound(unstarted_.begin(), unstarted_.end(), c.serial_,
                               [](const Unstarted& u, uint64_t serial) { return u.serial < serial; });
    unstarted_.insert(at, {c.serial_, &c});
}

void World::DropUnstarted(const Component& c) {
    auto at = std::lower_bound(unstarted_.begin(), unstarted_.end(), c.serial_,
                               [](const Unstarted& u, uint64_t serial) { return u.serial < serial; });
    if (at == unstarted_.end() || at->serial != c.serial_ || !at->component) return;
    at->component = nullptr;
    ++unstartedHoles_;
}

void World::CloseUnstartedHoles() {
    if (unstartedHoles_ == 0) return;
    std::erase_if(unstarted_, [](const Unstarted& u) { return !u.component; });
    unstartedHoles_ = 0;
}

std::vector<GameObject*> World::TakeTreeScratch() {
    std::vector<GameObject*> tree;
    tree.swap(treeScratch_);
    tree.clear();
    return tree;
}

void World::ReturnTreeScratch(std::vector<GameObject*>& tree) {
    if (tree.capacity() > treeScratch_.capacity()) treeScratch_.swap(tree);
}

void World::EndBatch() {
    if (--batchDepth_ > 0) return;
    // OnCreate may add components itself (outside any batch they are created at once). The
    // list's room is kept for the next batch: growing it anew at every scene load cost more
    // than the entries.
    std::vector<Component*> pending;
    pending.swap(pendingCreate_);
    creating_.push_back(&pending);
    for (size_t i = 0; i < pending.size(); ++i)
        if (Component* c = pending[i]; c && c->gameObject().activeInHierarchy()) CreateNow(*c);
    creating_.pop_back();
    pending.clear();
    if (pendingCreate_.empty()) pendingCreate_.swap(pending);
}

void World::ForgetPendingCreate() {
    // The tree's components are marked dying: they are the only dying ones not yet freed.
    auto forget = [](std::vector<Component*>& list) {
        for (Component*& c : list)
            if (c && c->dying_) c = nullptr;
    };
    forget(pendingCreate_);
    for (std::vector<Component*>* list : creating_) forget(*list);
}

void World::OnActivated(GameObject& object) {
    thread_.Check("engine::World::OnActivated");
    if (batchDepth_ > 0) return;  // the batch creates them when it ends
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    for (GameObject* o : tree) {
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components_) CreateNow(*c);
    }
}

void World::OnDeactivated(GameObject& object) {
    thread_.Check("engine::World::OnDeactivated");
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    std::unordered_set<const LifeToken*> owners;
    // An object nothing referred to owns no routine.
    for (GameObject* o : tree)
        if (o->referred()) owners.insert(o->lifeToken().get());
    routines_.StopOwnedBy(owners);
}

void World::ScheduleCall(Component& c, std::string operation, float seconds) {
    thread_.Check("engine::World::ScheduleCall");
    delayed_.push_back({c.lifeToken(), std::move(operation), time_.time, seconds, time_.frameCount});
}

void World::RegisterScene(std::string name, SceneBuilder builder) {
    thread_.Check("engine::World::RegisterScene");
    scenes_[std::move(name)] = std::move(builder);
}

bool World::HasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

std::vector<std::string> World::SceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, builder] : scenes_) names.push_back(name);
    return names;
}

bool World::LoadScene(std::string_view name) {
    thread_.Check("engine::World::LoadScene");
    if (!HasScene(name)) {
        log_.Error("no scene named " + std::string(name));
        return false;
    }
    pendingScene_ = std::string(name);
    return true;
}

bool World::LoadSceneNow(std::string_view name) {
    thread_.Check("engine::World::LoadSceneNow");
    if (!LoadScene(name)) return false;
    FlushDestroyed();
    SwitchScene();
    return true;
}

void World::SwitchScene() {
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    for (auto& root : roots_)
        if (!root->kept_) Destroy(*root);
    FlushDestroyed();
    activeScene_ = name;
    auto it = scenes_.find(name);
    BeginBatch();
    it->second(*this);
    EndBatch();
}

GameObject* World::FindObject(std::string_view name, bool includeInactive) const {
    thread_.Check("engine::World::FindObject");
    std::vector<GameObject*> all;
    for (auto& r : roots_) CollectTree(*r, all);
    for (GameObject* o : all)
        if (o->name() == name && !o->pendingDestroy_ && (includeInactive || o->activeInHierarchy())) return o;
    return nullptr;
}

bool World::RequestQuit() {
    thread_.Check("engine::World::RequestQuit");
    // Asking may show a panel, which adds components: walk the ones there now.
    std::vector<Ref<Component>> asked;
    for (Component* c : components_)
        if (c && c->created_ && !c->dying_ && c->isActiveAndEnabled()) asked.emplace_back(c);
    for (auto& ref : asked)
        if (Component* c = ref.get(); c && !c->OnQuitRequested()) return false;
    quitting_ = true;
    return true;
}

void World::RunFrame(float frameSeconds) {
    thread_.Check("engine::World::RunFrame");
    float dt = std::min(std::max(frameSeconds, 0.0f), time_.maximumDeltaTime);
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    time_.frameCount += 1;

    RunFirstFrameHooks();
    for (size_t i = 0; i < services_.size(); ++i) services_[i].second->OnPointerPhase();
    RunFixedSteps();
    RunFrameHooks();
    routines_.ResumeDue();
    RunDelayedCalls();
    for (size_t i = 0; i < services_.size(); ++i) services_[i].second->OnLateFrame();
    FlushDestroyed();
    if (!pendingScene_.empty()) SwitchScene();
    store_->RetryWrites();
}

void World::RunFor(double seconds, float frameSeconds) {
    double end = time_.time + seconds;
    while (time_.time < end - kWorldTimeEpsilon) RunFrame(frameSeconds);
}

void World::RunFirstFrameHooks() {
    // Components made during this walk get their hook next frame; ones made earlier and
    // created during it (an object activated by a hook) get it in this walk when it has not
    // passed them yet, as a walk through every component in order would.
    // A hook may add to the list or close it up: the walk holds on to a serial, not a place.
    const uint64_t made = nextSerial_;
    for (size_t i = 0; i < unstarted_.size() && unstarted_[i].serial < made;) {
        Component* c = unstarted_[i].component;
        if (!c || c->dying_ || !c->isActiveAndEnabled()) {
            ++i;
            continue;
        }
        const uint64_t serial = unstarted_[i].serial;
        unstarted_[i].component = nullptr;
        ++unstartedHoles_;
        c->started_ = true;
        c->OnFirstFrame();
        i = static_cast<size_t>(
            std::upper_bound(unstarted_.begin(), unstarted_.end(), serial,
                             [](uint64_t s, const Unstarted& u) { return s < u.serial; }) -
            unstarted_.begin());
    }
    CloseUnstartedHoles();
}

void World::RunFixedSteps() {
    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    while (fixedAccumulator_ >= time_.fixedDeltaTime - kWorldTimeEpsilon && time_.fixedDeltaTime > 0) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        if (++steps > kMaxFixedStepsPerFrame) {
            fixedAccumulator_ = 0;
            break;
        }
        for (size_t i = 0; i < services_.size(); ++i) services_[i].second->BeforeFixedStep();
        RunHook(fixedHooked_, &Component::noFixedStepHook_, &Component::OnFixedStep);
        for (size_t i = 0; i < services_.size(); ++i) services_[i].second->AfterFixedStep();
    }
}

void World::RunFrameHooks() { RunHook(frameHooked_, &Component::noFrameHook_, &Component::OnFrame); }

void World::RunHook(HookList& list, bool Component::*skip, void (Component::*hook)()) {
    if (list.version != componentsVersion_) {
        list.items.clear();
        for (Component* c : components_)
            if (c && !(c->*skip)) list.items.push_back(c);
        list.version = componentsVersion_;
    }
    // Components made by a hook wait for the next walk, as they would in a walk over all of
    // them; none is freed before the frame's end, so the list's pointers hold throughout.
    const size_t n = list.items.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        if (c->started_ && !c->dying_ && c->isActiveAndEnabled()) (c->*hook)();
    }
}

void World::RunDelayedCalls() {
    // Calls made from a delayed call wait for a later frame.
    size_t n = delayed_.size();
    std::vector<DelayedCall> due;
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        DelayedCall& d = delayed_[i];
        bool alive = d.target && d.target->target;
        bool ready = d.frame < time_.frameCount && time_.time - d.start >= d.seconds - kWorldTimeEpsilon;
        if (!alive) continue;
        if (ready) {
            due.push_back(std::move(d));
        } else {
            if (kept != i) delayed_[kept] = std::move(d);
            ++kept;
        }
    }
    delayed_.resize(kept);

    for (auto& d : due) {
        Object* target = d.target->target;
        if (!target) continue;
        if (d.operation.empty()) {
            if (auto* o = dynamic_cast<GameObject*>(target)) Destroy(*o);
        } else if (auto* c = dynamic_cast<Component*>(target)) {
            c->CallOperation(d.operation);
        }
    }
}

void World::FlushDestroyed() {
    std::vector<Ref<GameObject>> batch;
    while (!pendingDestroy_.empty()) {
        batch.swap(pendingDestroy_);
        for (auto& ref : batch)
            if (GameObject* o = ref.get()) DestroyTree(*o);
        batch.clear();
    }
    if (pendingDestroy_.capacity() < batch.capacity()) pendingDestroy_.swap(batch);
    // Every frame: walking every component for nothing cost more than the destruction itself.
    // The freed ones left holes; closing them once here, not once a tree, keeps a scene's
    // teardown from walking the whole list for each of its roots.
    if (anyDying_) {
        std::erase_if(components_, [](Component* c) { return !c || c->dying_; });
        for (size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = i;
        ++removalsVersion_;
    }
    anyDying_ = false;
    CloseUnstartedHoles();
    std::erase_if(delayed_, [](const DelayedCall& d) { return !d.target || !d.target->target; });
    routines_.EndOrphans();
}

void World::DestroyTree(GameObject& object) {
    std::vector<GameObject*> tree = TakeTreeScratch();
    CollectTree(object, tree);
    for (GameObject* o : tree) {
        for (auto& c : o->components_) {
            if (c->dying_) continue;
            c->dying_ = true;
            ++componentsVersion_;
            ++removalsVersion_;
            anyDying_ = true;
            if (c->created_ && !c->started_) DropUnstarted(*c);
            if (c->created_) c->OnDestroyed();
        }
    }
    // OnDestroyed may have asked for more destruction; that is flushed by the caller's loop.
    // The tree's components leave holes in the list, closed by the caller once it is done:
    // nothing that walks the list meanwhile meets a freed one.
    for (GameObject* o : tree)
        for (auto& c : o->components_)
            if (c->slot_ < components_.size() && components_[c->slot_] == c.get())
                components_[c->slot_] = nullptr;
    ++componentsVersion_;
    ++removalsVersion_;
    anyDying_ = true;
    if (!pendingCreate_.empty() || !creating_.empty()) ForgetPendingCreate();
    ReturnTreeScratch(tree);
    std::unique_ptr<GameObject> owned;
    if (GameObject* p = object.parent_) {
        auto& siblings = p->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == &object; });
        if (it != siblings.end()) {
            owned = std::move(*it);
            siblings.erase(it);
        }
    } else {
        RemoveRoot(object, owned);
    }
    owned.reset();
}

}  // namespace engine
