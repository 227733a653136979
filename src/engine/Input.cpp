#include "engine/Input.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Physics2D.h"
#include "engine/World.h"

namespace engine {

namespace {

// Calls a pointer handler on the enabled components of an active object. The handlers may
// add components, deactivate or destroy things, so the targets are held weakly and
// re-checked before each call.
void Dispatch(GameObject& object, void (Component::*handler)()) {
    std::vector<Ref<Component>> targets;
    targets.reserve(object.components().size());
    for (auto& c : object.components()) targets.emplace_back(c.get());
    for (auto& ref : targets)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) (c->*handler)();
}

}  // namespace

void Input::PointerDown(Vec2 screen) { pendingPointer_.push_back({EventKind::Down, screen}); }

void Input::PointerMove(Vec2 screen) { pendingPointer_.push_back({EventKind::Move, screen}); }

void Input::PointerUp(Vec2 screen) { pendingPointer_.push_back({EventKind::Up, screen}); }

void Input::KeyDown(Key key, unsigned modifiers) { pendingKeys_.push_back({key, modifiers}); }

bool Input::GetKeyDown(Key key, unsigned modifiers) const {
    return std::any_of(keysDown_.begin(), keysDown_.end(),
                       [&](const KeyPress& p) { return p.key == key && p.modifiers == modifiers; });
}

void Input::ConsumeKey(Key key) {
    std::erase_if(keysDown_, [key](const KeyPress& p) { return p.key == key; });
}

void Input::OnPointerPhase() {
    pressed_ = false;
    released_ = false;
    escapeClaimedBefore_ = escapeClaimed_;
    keyPlayClaimedBefore_ = keyPlayClaimed_;
    escapeClaimed_ = false;
    keyPlayClaimed_ = false;
    keysDown_ = std::move(pendingKeys_);
    pendingKeys_.clear();

    // Handlers may inject new events; those belong to the next frame.
    auto events = std::move(pendingPointer_);
    pendingPointer_.clear();
    for (const PointerEvent& e : events) {
        position_ = e.position;
        hasPosition_ = true;
        switch (e.kind) {
            case EventKind::Down:
                if (down_) break;  // a second down without an up only moves the pointer
                down_ = true;
                pressed_ = true;
                BeginPress(e.position);
                break;
            case EventKind::Up:
                if (!down_) break;
                down_ = false;
                released_ = true;
                EndPress(e.position);
                break;
            case EventKind::Move:
                if (screenHandler_) screenHandler_->OnScreenPointerMove(e.position, down_);
                break;
        }
        UpdateHover(e.position);
    }
    // A pointer that stands still enters nothing: asking the physics under it every frame
    // was a tenth of headless play, and only a moving pointer sweeps over groups.

    held_ = down_;
    if (held_ && !pressed_)
        if (GameObject* o = pressedObject_.get(); o && o->activeInHierarchy())
            Dispatch(*o, &Component::OnPointerHeld);
}

void Input::BeginPress(Vec2 screen) {
    screenOwnsPress_ = false;
    pressedObject_.Reset();
    if (screenHandler_ && screenHandler_->OnScreenPointerDown(screen)) {
        screenOwnsPress_ = true;
        return;
    }
    if (GameObject* hit = ObjectAt(screen)) {
        pressedObject_ = hit;
        Dispatch(*hit, &Component::OnPointerPressed);
    }
}

void Input::EndPress(Vec2 screen) {
    if (screenOwnsPress_) {
        screenOwnsPress_ = false;
        if (screenHandler_) screenHandler_->OnScreenPointerUp(screen);
        return;
    }
    Ref<GameObject> pressed = pressedObject_;
    pressedObject_.Reset();
    GameObject* object = pressed.get();
    if (!object) return;
    if (ObjectAt(screen) == object) Dispatch(*object, &Component::OnPointerClicked);
    if ((object = pressed.get())) Dispatch(*object, &Component::OnPointerReleased);
}

void Input::UpdateHover(Vec2 screen) {
    // While a screen control owns the press, world objects get nothing from the pointer.
    if (screenOwnsPress_) return;
    GameObject* under = ObjectAt(screen);
    if (under == hoverObject_.get()) return;
    hoverObject_ = under;
    if (under) Dispatch(*under, &Component::OnPointerEntered);
}

GameObject* Input::ObjectAt(Vec2 screen) const {
    Physics2D* physics = world().Find<Physics2D>();
    Camera* camera = Camera::Main(world());
    if (!physics || !camera) return nullptr;
    Vec3 point = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    Collider* collider = physics->OverlapPoint(point.xy(), true);
    return collider ? &collider->gameObject() : nullptr;
}

}  // namespace engine
