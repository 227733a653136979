#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ObjectDef.h"
#include "engine/OwningThread.h"
#include "engine/Prefab.h"
#include "engine/Random.h"
#include "engine/RoutineScheduler.h"
#include "engine/Screen.h"
#include "engine/Service.h"
#include "engine/Store.h"
#include "engine/Time.h"

namespace engine {

struct WorldConfig {
    std::string assetRoot = "Assets/Resources";
    // The player's data folder (analytics log and the like); empty: nothing is written.
    std::string dataDir = {};
    uint32_t seed = 5489u;
    bool logToStderr = true;
};

// The running game: the objects of the active scene and those kept across loads, the frame
// loop and the services every component reaches through it.
//
// A frame (RunFrame) goes: first-frame hooks of new components; pointer handlers; the
// fixed steps that are due; per-frame hooks; routines; delayed calls; then destruction and
// any scene change requested during the frame.
//
// Nothing in it is locked: the world belongs to the thread that made it, and its entry points
// that change or walk the scene check so in builds with assertions (see OwningThread).
class World {
public:
    using SceneBuilder = std::function<void(World&)>;

    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Log& log() { return log_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Store& store() { return *store_; }
    Assets& assets() { return assets_; }
    const Assets& assets() const { return assets_; }
    RoutineScheduler& routines() { return routines_; }
    const std::string& dataDir() const { return dataDir_; }
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    // Whether this run counts as the development machine (a setting, off by default).
    bool developerMode() const { return developerMode_; }
    void SetDeveloperMode(bool on) { developerMode_ = on; }
    // How long a frame waits for work it handed off the frame loop (a search on a thread of
    // its own) before it goes on without the answer: not at all while a player watches the
    // frames; for a run nobody watches (the headless runner) up to a minute, so that it plays
    // alike on every machine, however fast.
    std::chrono::milliseconds offLoopWait() const { return offLoopWait_; }
    void SetAwaitsOffLoopWork(bool on) {
        offLoopWait_ = on ? std::chrono::minutes(1) : std::chrono::milliseconds(0);
    }
    // Replaces the store. A world starts with one in memory, which keeps nothing after the
    // run; the program hands it the player's file (tests their own).
    void SetStore(std::unique_ptr<Store> store) { store_ = std::move(store); }

    // The service of type S, made on first use with S(World&).
    template <class S>
    S& Get();
    template <class S>
    S* Find() const;

    // Objects.
    GameObject& CreateObject(ObjectDef def = {});
    // Builds a fresh copy of the template under `parent`. Returns the new root.
    GameObject& Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
    // A copy of an object that was built from a template, with the original's active flag,
    // placed at a world position. nullptr (and an error line) for an object with no template.
    GameObject* Instantiate(const GameObject& original, Vec3 worldPosition, GameObject* parent);
    // Destroys the object with its children at the end of this frame, or after `delaySeconds`
    // of game time.
    void Destroy(GameObject& object, float delaySeconds = 0);
    // The object's root stays when a scene is loaded.
    void KeepAcrossLoads(GameObject& object);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // Scenes.
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // The registered scenes, by name in alphabetical order.
    std::vector<std::string> SceneNames() const;
    // Replaces the active scene at the end of this frame. False, with an error line, for a
    // scene nobody registered.
    bool LoadScene(std::string_view name);
    // Replaces the active scene now; for between frames (program start, tests).
    bool LoadSceneNow(std::string_view name);
    const std::string& activeSceneName() const { return activeScene_; }

    // Finding. In creation order; inactive objects only on request.
    template <class T>
    T* FindComponent(bool includeInactive = false) const;
    // The first component of type T on an active object for which `pred` holds.
    template <class T, class Pred>
    T* FindComponentIf(Pred pred) const;
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const;
    GameObject* FindObject(std::string_view name, bool includeInactive = false) const;

    // The player asks to leave: every active component may refuse (OnQuitRequested). True,
    // and quitting() from then on, when none did.
    bool RequestQuit();
    // Leaves without asking (a component whose question the player answered).
    void Quit() { quitting_ = true; }
    // Whether the program should end; the front end stops at the end of the frame.
    bool quitting() const { return quitting_; }

    // One frame of `frameSeconds` real time.
    void RunFrame(float frameSeconds);
    // Frames of fixed length until `seconds` of game time have passed.
    void RunFor(double seconds, float frameSeconds = 1.0f / 60.0f);

    // Delayed calls waiting to run (for tests and diagnostics).
    size_t PendingCalls() const { return delayed_.size(); }

    // Called by GameObject and Component; not for game code.
    void OnComponentAdded(Component& c);
    void OnActivated(GameObject& object);
    void OnDeactivated(GameObject& object);
    void ScheduleCall(Component& c, std::string operation, float seconds);
    void RemoveRoot(GameObject& object, std::unique_ptr<GameObject>& out);
    void AddRoot(std::unique_ptr<GameObject> object);

private:
    struct DelayedCall {
        std::shared_ptr<LifeToken> target;  // a component, or an object for destruction
        std::string operation;              // empty: destroy the object
        double start;
        double seconds;
        int64_t frame;
    };
    struct Batch;

    void BeginBatch() { ++batchDepth_; }
    void EndBatch();
    void CreateNow(Component& c);
    void RunFirstFrameHooks();
    void RunFixedSteps();
    void RunFrameHooks();
    // The components whose type declares the hook (`skip` is false), in creation order, each
    // called when started, alive and active.
    struct HookList {
        uint64_t version = 0;
        std::vector<Component*> items;
    };
    void RunHook(HookList& list, bool Component::*skip, void (Component::*hook)());
    void RunDelayedCalls();
    void FlushDestroyed();
    void DestroyTree(GameObject& object);
    void SwitchScene();

    Log log_;
    Time time_;
    Random random_;
    Assets assets_;
    std::unique_ptr<Store> store_;
    RoutineScheduler routines_;
    Screen screen_;
    std::string dataDir_;
    bool developerMode_ = false;
    std::chrono::milliseconds offLoopWait_{0};

    std::vector<std::unique_ptr<GameObject>> roots_;
    // Every component in creation order; owned by its object. While destruction is flushed,
    // the slots of freed ones hold null until the flush closes them up.
    std::vector<Component*> components_;
    // Created components waiting for their first-frame hook, by the order they were added in
    // (serial). A started or destroyed one leaves its slot empty until the list is closed up:
    // a tree of nodes, one allocated per component, cost a good part of a scene's build.
    struct Unstarted {
        uint64_t serial;
        Component* component;  // null once started or destroyed
    };
    std::vector<Unstarted> unstarted_;
    size_t unstartedHoles_ = 0;
    void AddUnstarted(Component& c);
    void DropUnstarted(const Component& c);
    void CloseUnstartedHoles();
    // Room for the objects of a tree being walked, kept from one walk to the next; a walk
    // started inside another (a hook that activates or destroys) takes a fresh list.
    std::vector<GameObject*> treeScratch_;
    std::vector<GameObject*> TakeTreeScratch();
    void ReturnTreeScratch(std::vector<GameObject*>& tree);
    uint64_t nextSerial_ = 0;
    uint64_t componentsVersion_ = 0;
    // Walking every component of a scene twice a frame for hooks that most leave empty cost
    // more than the hooks themselves.
    HookList frameHooked_;
    HookList fixedHooked_;
    // Whether components_ holds dying components still.
    bool anyDying_ = false;
    // The components of each type asked for, as of componentsVersion_: finding is asked for
    // every frame (the main camera, the canvases), and a walk with a cast through every
    // component of the scene cost more than the rest of the frame.
    struct Found {
        Component* component;
        void* typed;  // the same component as the type asked for
    };
    struct TypeCache {
        bool valid = false;
        uint64_t version = 0;
        uint64_t removals = 0;  // removalsVersion_ when it was filled
        size_t scanned = 0;     // components_ entries looked at
        std::vector<Found> items;
        // What a cast to the type gives for each concrete type met: the offset of the typed
        // part, or kNotOfType. A scene holds a few dozen concrete types in thousands of
        // components, and a cast's walk through the class tree cost more than the search.
        std::vector<std::pair<const std::type_info*, std::ptrdiff_t>> casts;
    };
    static constexpr std::ptrdiff_t kNotOfType = PTRDIFF_MIN;
    // Counts destructions and closings of the list's holes: while it stands still, the list
    // has only grown at its end, and a type's cache need only look at the new entries.
    uint64_t removalsVersion_ = 0;
    mutable std::vector<std::pair<std::type_index, TypeCache>> typeCaches_;
    template <class T>
    const std::vector<Found>& OfType() const;
    // Components added during a batch, created when it ends. Not references: a reference
    // each cost a token for nearly every component of a scene. A tree freed while some wait
    // (a scene loaded from an OnCreate) has its components taken off these lists first.
    std::vector<Component*> pendingCreate_;
    // The lists that batches ending now are creating from, innermost last.
    std::vector<std::vector<Component*>*> creating_;
    void ForgetPendingCreate();
    int batchDepth_ = 0;
    std::vector<Ref<GameObject>> pendingDestroy_;
    std::vector<DelayedCall> delayed_;
    double fixedAccumulator_ = 0;

    std::vector<std::pair<std::type_index, std::unique_ptr<Service>>> services_;
    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    bool tearingDown_ = false;
    bool quitting_ = false;
    OwningThread thread_;
};

template <class S>
S& World::Get() {
    if (S* s = Find<S>()) return *s;
    auto made = std::make_unique<S>(*this);
    S& ref = *made;
    services_.emplace_back(std::type_index(typeid(S)), std::move(made));
    return ref;
}

template <class S>
S* World::Find() const {
    thread_.Check("engine::World::Find");
    for (auto& [type, service] : services_)
        if (type == std::type_index(typeid(S))) return static_cast<S*>(service.get());
    return nullptr;
}

template <class T>
const std::vector<World::Found>& World::OfType() const {
    thread_.Check("engine::World::FindComponent");
    const std::type_index type(typeid(T));
    auto it =
        std::find_if(typeCaches_.begin(), typeCaches_.end(), [&](const auto& e) { return e.first == type; });
    if (it == typeCaches_.end()) it = typeCaches_.insert(typeCaches_.end(), {type, TypeCache{}});
    TypeCache& cache = it->second;
    if (!cache.valid || cache.version != componentsVersion_) {
        // A scene being built asks between additions; casting the whole list each time cost
        // more than the build.
        if (!cache.valid || cache.removals != removalsVersion_ || cache.scanned > components_.size()) {
            cache.items.clear();
            cache.scanned = 0;
        }
        // Neighbours are mostly of one type (a template's copies): the last answer is tried first.
        const std::type_info* lastType = nullptr;
        std::ptrdiff_t lastOffset = kNotOfType;
        for (size_t i = cache.scanned; i < components_.size(); ++i) {
            Component* c = components_[i];
            if (!c || c->dying_) continue;
            // Keyed by the type's record itself: a type with two records (one a shared
            // library's) is only looked up twice, each time by a real cast.
            const std::type_info* concrete = &typeid(*c);
            if (concrete != lastType) {
                auto known = std::find_if(cache.casts.begin(), cache.casts.end(),
                                          [concrete](const auto& e) { return e.first == concrete; });
                if (known == cache.casts.end()) {
                    T* t = dynamic_cast<T*>(c);
                    const std::ptrdiff_t offset =
                        t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotOfType;
                    known = cache.casts.insert(cache.casts.end(), {concrete, offset});
                }
                lastType = concrete;
                lastOffset = known->second;
            }
            if (lastOffset != kNotOfType) cache.items.push_back({c, reinterpret_cast<char*>(c) + lastOffset});
        }
        cache.scanned = components_.size();
        cache.removals = removalsVersion_;
        cache.version = componentsVersion_;
        cache.valid = true;
    }
    return cache.items;
}

template <class T>
T* World::FindComponent(bool includeInactive) const {
    for (const Found& f : OfType<T>())
        if (includeInactive || f.component->gameObject().activeInHierarchy()) return static_cast<T*>(f.typed);
    return nullptr;
}

template <class T, class Pred>
T* World::FindComponentIf(Pred pred) const {
    for (const Found& f : OfType<T>())
        if (f.component->gameObject().activeInHierarchy() && pred(*static_cast<T*>(f.typed)))
            return static_cast<T*>(f.typed);
    return nullptr;
}

template <class T>
std::vector<T*> World::FindComponents(bool includeInactive) const {
    std::vector<T*> out;
    for (const Found& f : OfType<T>())
        if (includeInactive || f.component->gameObject().activeInHierarchy())
            out.push_back(static_cast<T*>(f.typed));
    return out;
}

}  // namespace engine
