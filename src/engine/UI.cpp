#include "engine/UI.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/Control.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/TextInput.h"
#include "engine/UIRect.h"
#include "engine/World.h"

namespace engine {

namespace {

// The component as a control while it is enabled; nullptr for anything else.
Control* AsControl(Component& c) {
    Control* control = c.AsControl();
    return control && control->enabled() ? control : nullptr;
}

// The active, enabled controls on an object, in the order they were added, held weakly:
// a control's answer may deactivate or destroy things.
std::vector<Ref<Control>> ControlsOf(const GameObject& o) {
    std::vector<Ref<Control>> out;
    if (!o.activeInHierarchy()) return out;
    for (auto& c : o.components())
        if (Control* control = AsControl(*c)) out.emplace_back(control);
    return out;
}

// For an object known to be active (the hit test walks active objects only).
bool TakesPresses(const GameObject& o) {
    for (auto& c : o.components())
        if (Control* control = AsControl(*c); control && control->TakesPresses()) return true;
    return false;
}

// Hands something to each control of an object that is still there and active.
template <class F>
void EachControl(const GameObject& o, F&& f) {
    for (auto& ref : ControlsOf(o))
        if (Control* c = ref.get(); c && c->isActiveAndEnabled()) f(*c);
}

// The topmost object of a tree under a screen point that takes presses. The tree draws a
// parent before its children and earlier siblings first, so the walk goes the other way:
// later children first, each child's tree before the parent.
GameObject* TopmostAt(GameObject& o, Vec2 screen, const Rect& full) {
    if (!o.activeSelf()) return nullptr;
    const auto& children = o.children();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (GameObject* hit = TopmostAt(**child, screen, full)) return hit;
    if (!TakesPresses(o)) return nullptr;
    const UIRect* r = o.GetComponent<UIRect>();
    return (r ? r->rect().Contains(screen) : o.GetComponent<Canvas>() && full.Contains(screen)) ? &o
                                                                                                : nullptr;
}

void CollectNamed(GameObject& o, std::string_view name, std::vector<GameObject*>& out) {
    if (!o.activeSelf() || o.pendingDestroy()) return;
    if (o.name() == name) out.push_back(&o);
    for (auto& child : o.children()) CollectNamed(*child, name, out);
}

}  // namespace

UI::UI(World& world) : Service(world) {
    screenWidth_ = world.screen().width;
    screenHeight_ = world.screen().height;
    world.Get<Input>().SetScreenHandler(this);
}

UI::~UI() {
    if (Input* input = world().Find<Input>()) input->SetScreenHandler(nullptr);
}

std::vector<Canvas*> UI::CanvasesInOrder() const {
    std::vector<Canvas*> canvases = world().FindComponents<Canvas>();
    std::erase_if(canvases, [](const Canvas* c) { return !c->enabled(); });
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

GameObject* UI::ControlAt(Vec2 screen) const {
    const Screen& s = world().screen();
    Rect full{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    std::vector<Canvas*> canvases = CanvasesInOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (GameObject* hit = TopmostAt((*it)->gameObject(), screen, full)) return hit;
    return nullptr;
}

void UI::LayoutAll() {
    std::vector<GameObject*> roots;
    for (auto& r : world().roots()) roots.push_back(r.get());
    for (GameObject* r : roots) PlaceTree(*r);
}

void UI::PlaceTree(GameObject& o) {
    if (auto* c = o.GetComponent<Canvas>()) c->Place();
    if (auto* r = o.GetComponent<UIRect>()) r->Place();
    for (auto& child : o.children()) PlaceTree(*child);
}

void UI::CheckScreen() {
    const Screen& s = world().screen();
    if (s.width == screenWidth_ && s.height == screenHeight_) return;
    screenWidth_ = s.width;
    screenHeight_ = s.height;
    LayoutAll();
}

TextInput* UI::focused() const {
    TextInput* f = focused_.get();
    return f && f->isActiveAndEnabled() ? f : nullptr;
}

void UI::Focus(TextInput* field) {
    TextInput* previous = focused_.get();
    focused_ = field;
    if (previous && previous != field) previous->EndEdit();
}

GameObject* UI::FindControl(std::string_view objectName) const {
    for (GameObject* o : NamedObjects(objectName))
        if (o->activeInHierarchy() && TakesPresses(*o)) return o;
    return nullptr;
}

void UI::TypeText(std::string_view text) {
    if (TextInput* f = focused()) f->Type(text);
}

void UI::Backspace() {
    if (TextInput* f = focused()) f->Backspace();
}

std::vector<GameObject*> UI::NamedObjects(std::string_view name) const {
    std::vector<GameObject*> out;
    for (auto& r : world().roots()) CollectNamed(*r, name, out);
    return out;
}

bool UI::Click(std::string_view objectName) {
    for (GameObject* o : NamedObjects(objectName))
        for (auto& ref : ControlsOf(*o)) {
            Control* c = ref.get();
            if (!c) continue;
            switch (c->ClickByName()) {
                case Control::ByName::Done:
                    return true;
                case Control::ByName::Refused:
                    return false;
                case Control::ByName::Unsupported:
                    break;
            }
        }
    world().log().Error("no active button, switch or text field named " + std::string(objectName));
    return false;
}

bool UI::SetSliderValue(std::string_view objectName, float value) {
    for (GameObject* o : NamedObjects(objectName))
        for (auto& ref : ControlsOf(*o))
            if (Control* c = ref.get(); c && c->SetValueByName(value) != Control::ByName::Unsupported)
                return true;
    world().log().Error("no active slider named " + std::string(objectName));
    return false;
}

bool UI::TypeInto(std::string_view objectName, std::string text) {
    for (GameObject* o : NamedObjects(objectName))
        if (TextInput* t = o->GetActiveComponent<TextInput>()) {
            Focus(t);
            t->SetText({});
            t->Type(text);
            return true;
        }
    world().log().Error("no active text field named " + std::string(objectName));
    return false;
}

bool UI::OnScreenPointerDown(Vec2 screen) {
    CheckScreen();
    GameObject* hit = ControlAt(screen);
    // A press anywhere else ends typing into the focused field.
    Focus(hit ? hit->GetActiveComponent<TextInput>() : nullptr);
    pressed_ = hit;
    if (!hit) return false;
    EachControl(*hit, [screen](Control& c) { c.Press(screen); });
    return true;
}

void UI::OnScreenPointerMove(Vec2 screen, bool held) {
    if (!held) return;
    if (GameObject* o = pressed_.get()) EachControl(*o, [screen](Control& c) { c.Drag(screen); });
}

void UI::OnScreenPointerUp(Vec2 screen) {
    Ref<GameObject> pressed = pressed_;
    pressed_.Reset();
    GameObject* o = pressed.get();
    if (!o || !o->activeInHierarchy() || ControlAt(screen) != o) return;
    EachControl(*o, [](Control& c) { c.Release(); });
}

void UI::WorkOutLooks() const {
    if (!looksStale_) return;
    looksStale_ = false;
    const Input* input = world().Find<Input>();
    GameObject* under = input && input->pointerSeen() ? ControlAt(input->pointerPosition()) : nullptr;
    const bool down = input && input->pointerHeld();
    hovered_ = down ? nullptr : under;
    held_ = down && under && under == pressed_.get() ? under : nullptr;
}

void UI::OnPointerPhase() { CheckScreen(); }

void UI::OnLateFrame() {
    CheckScreen();
    looksStale_ = true;
}

void UI::SetTextScale(float scale) { textScale_ = std::isnan(scale) ? 1.0f : std::clamp(scale, 0.5f, 3.0f); }

}  // namespace engine
