/*
 * Routes pointer and key input to the controls in the canvases, keeps their layout in step with
 * the screen size, and lets callers work controls by object name. Two kinds of focus run side by
 * side: focused_ is the text field that receives typing, while keyFocus_ is the object that
 * Return, Space and the arrows act on. SetKeyFocus changes both together, but typing can end while
 * the key focus stays. A pointer press goes through ControlAt, is remembered in pressed_, and gets
 * its drags and release from there. In a frame, the layout is checked first, then the key focus is
 * repaired, then keys are handled, as each step relies on the one before.
 */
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
    // The list is a snapshot: a control added while the caller works through it is not visited.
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
    // The object's own flag is enough inside the walk, because an inactive parent ends it before
    // its children are reached.
    if (!o.activeSelf()) return nullptr;
    // A child is tested even where it sticks out of its parent's rect; nothing here clips it.
    const auto& children = o.children();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (GameObject* hit = TopmostAt(**child, screen, full)) return hit;
    if (!TakesPresses(o)) return nullptr;
    // Without a UIRect an object can be hit only if it carries a Canvas, and then anywhere on the
    // screen.
    const UIRect* r = o.GetComponent<UIRect>();
    return (r ? r->rect().Contains(screen) : o.GetComponent<Canvas>() && full.Contains(screen)) ? &o
                                                                                                : nullptr;
}

// The first enabled control of an active object that the key focus stops on; nullptr for none.
Control* FocusableControl(const GameObject& o) {
    if (!o.activeInHierarchy() || o.pendingDestroy()) return nullptr;
    for (auto& c : o.components())
        if (Control* control = AsControl(*c); control && control->Focusable()) return control;
    return nullptr;
}

// Parents come before their children, and an object is listed once however many focusable controls
// it holds.
void CollectFocusable(GameObject& o, std::vector<GameObject*>& out) {
    if (!o.activeSelf() || o.pendingDestroy()) return;
    if (FocusableControl(o)) out.push_back(&o);
    for (auto& child : o.children()) CollectFocusable(*child, out);
}

Vec2 FocusCentre(const GameObject& o) {
    const UIRect* r = o.GetComponent<UIRect>();
    return r ? r->rect().center() : Vec2{};
}

void CollectNamed(GameObject& o, std::string_view name, std::vector<GameObject*>& out) {
    if (!o.activeSelf() || o.pendingDestroy()) return;
    if (o.name() == name) out.push_back(&o);
    for (auto& child : o.children()) CollectNamed(*child, name, out);
}

}  // namespace

// The starting size is recorded so that CheckScreen lays things out only once the size differs
// from it.
UI::UI(World& world) : Service(world) {
    screenWidth_ = world.screen().width;
    screenHeight_ = world.screen().height;
    world.Get<Input>().SetScreenHandler(this);
}

UI::~UI() {
    // Input may already be gone when this runs, so it is looked up and tested before the handler
    // is detached.
    if (Input* input = world().Find<Input>()) input->SetScreenHandler(nullptr);
}

// Lowest sortingOrder first. The stable sort leaves canvases of equal order as FindComponents gave
// them, so the later one counts as being on top when ControlAt walks the list backwards.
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

// Parents are placed before their children, and the Canvas before the UIRect on the same object,
// so that a rect worked out from its parent does not use old figures. Inactive objects are placed
// too.
void UI::PlaceTree(GameObject& o) {
    if (auto* c = o.GetComponent<Canvas>()) c->Place();
    if (auto* r = o.GetComponent<UIRect>()) r->Place();
    for (auto& child : o.children()) PlaceTree(*child);
}

// Called before hit tests and focus work, which both depend on rects that match the current
// screen.
void UI::CheckScreen() {
    const Screen& s = world().screen();
    if (s.width == screenWidth_ && s.height == screenHeight_) return;
    screenWidth_ = s.width;
    screenHeight_ = s.height;
    LayoutAll();
}

// A disabled or deactivated field counts as no focus, though focused_ still refers to it and Focus
// can still end its edit.
TextInput* UI::focused() const {
    TextInput* f = focused_.get();
    return f && f->isActiveAndEnabled() ? f : nullptr;
}

// The new field is stored before EndEdit runs, so a listener that asks for the focus, or sets it
// again, finds the change already made. Focusing the same field again does not end its edit.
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

// Tries the controls of the matching objects in tree order until one answers. Done and Refused
// both stop the search, and Refused gives false without the error line; Unsupported passes on to
// the next control.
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

// Focusing comes first, which ends the edit in the previous field. The old text is replaced, and
// as the new text goes through Type, control characters are dropped: "a", a tab and "b" become
// "ab". The field's own end-of-edit listeners wait until the focus leaves it.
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

// Returns whether a control was under the point. The focus and pressed_ are settled before the
// controls hear of the press, so their handlers see the new state.
bool UI::OnScreenPointerDown(Vec2 screen) {
    CheckScreen();
    GameObject* hit = ControlAt(screen);
    // A press anywhere else ends typing into the focused field.
    Focus(hit ? hit->GetActiveComponent<TextInput>() : nullptr);
    // The pointer's player needs no ring.
    keyFocus_.Reset();
    // With this flag off, KeepFocusReachable will not put a key focus back after the pointer has
    // taken over.
    keyFocusOn_ = false;
    returnTo_.clear();
    pressed_ = hit;
    if (!hit) return false;
    EachControl(*hit, [screen](Control& c) { c.Press(screen); });
    return true;
}

// Drags go to the object that was pressed, wherever the pointer is now, so a slider keeps
// following outside its rect.
void UI::OnScreenPointerMove(Vec2 screen, bool held) {
    if (!held) return;
    if (GameObject* o = pressed_.get()) EachControl(*o, [screen](Control& c) { c.Drag(screen); });
}

void UI::OnScreenPointerUp(Vec2 screen) {
    // pressed_ is cleared before any handler runs, so the press is over even when the release is
    // not delivered. Controls get Release only if the same object is still active and topmost
    // under the pointer; sliding off before letting go cancels it.
    Ref<GameObject> pressed = pressed_;
    pressed_.Reset();
    GameObject* o = pressed.get();
    if (!o || !o->activeInHierarchy() || ControlAt(screen) != o) return;
    EachControl(*o, [](Control& c) { c.Release(); });
}

// Worked out on first demand and kept until OnLateFrame marks it stale, which saves repeated hit
// tests. With the pointer up, the object beneath it is hovered; with it down nothing is hovered,
// and the object is held only if the press began on it.
void UI::WorkOutLooks() const {
    if (!looksStale_) return;
    looksStale_ = false;
    const Input* input = world().Find<Input>();
    GameObject* under = input && input->pointerSeen() ? ControlAt(input->pointerPosition()) : nullptr;
    const bool down = input && input->pointerHeld();
    hovered_ = down ? nullptr : under;
    held_ = down && under && under == pressed_.get() ? under : nullptr;
}

void UI::OnPointerPhase() {
    CheckScreen();
    KeepFocusReachable();
    HandleKeys();
}

// Gives null while the object cannot take the focus, but keyFocus_ keeps it, so the focus returns
// if the object becomes usable again.
GameObject* UI::keyFocus() const {
    GameObject* o = keyFocus_.get();
    return o && FocusableControl(*o) ? o : nullptr;
}

// Moving onto a text field also starts typing there; moving to anything else, or to null, ends
// typing.
void UI::SetKeyFocus(GameObject* control) {
    keyFocus_ = control;
    keyFocusOn_ = control != nullptr;
    Focus(control ? control->GetActiveComponent<TextInput>() : nullptr);
}

// Reachable means that a press at the centre would land on this very object, so one covered by an
// overlay fails. The comparisons are written in the negative so that a NaN size or position fails
// as well.
bool UI::Reachable(const GameObject& o) const {
    if (!FocusableControl(o)) return false;
    const UIRect* r = o.GetComponent<UIRect>();
    if (!r) return false;
    const Rect rect = r->rect();
    const Screen& s = world().screen();
    const Vec2 c = rect.center();
    if (!(rect.w > 0 && rect.h > 0) ||
        !(c.x >= 0 && c.y >= 0 && c.x <= static_cast<float>(s.width) && c.y <= static_cast<float>(s.height)))
        return false;
    return ControlAt(c) == &o;
}

// Builds the Tab order: by focusOrder, then by row from the top, then from left to right.
std::vector<GameObject*> UI::FocusOrder() const {
    std::vector<GameObject*> all;
    for (Canvas* canvas : CanvasesInOrder()) CollectFocusable(canvas->gameObject(), all);
    std::erase_if(all, [this](const GameObject* o) { return !Reachable(*o); });
    struct Entry {
        GameObject* object;
        Rect rect;
        int order;
    };
    std::vector<Entry> entries;
    // The rect and the control can be used without a test, because Reachable has just dropped
    // objects that lack either.
    for (GameObject* o : all)
        entries.push_back({o, o->GetComponent<UIRect>()->rect(), FocusableControl(*o)->focusOrder});
    // Rows from the top (y grows upwards): a control whose centre lies within the height of a
    // row's first control joins that row.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.rect.y + a.rect.h > b.rect.y + b.rect.h;
    });
    // A row is known by the index of its first entry. With heights of 40 and bottoms at 100, 90
    // and 50, the first spans 100 to 140; the second's centre, 110, joins it, the third's, 70,
    // starts a new row, and rowOf becomes 0, 0, 2.
    std::vector<int> rowOf(entries.size(), 0);
    for (size_t i = 0, rowStart = 0; i < entries.size(); ++i) {
        const Rect& first = entries[rowStart].rect;
        const float c = entries[i].rect.center().y;
        if (i > 0 && !(c >= first.y && c <= first.y + first.h)) rowStart = i;
        rowOf[i] = static_cast<int>(rowStart);
    }
    // Indices are sorted rather than the entries, since rowOf matches the entries by position.
    std::vector<size_t> index(entries.size());
    for (size_t i = 0; i < index.size(); ++i) index[i] = i;
    std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) {
        if (entries[a].order != entries[b].order) return entries[a].order < entries[b].order;
        if (rowOf[a] != rowOf[b]) return rowOf[a] < rowOf[b];
        return entries[a].rect.x < entries[b].rect.x;
    });
    std::vector<GameObject*> out;
    for (size_t i : index) out.push_back(entries[i].object);
    return out;
}

// Repairs the key focus when its object is covered, hidden or destroyed. It first tries the places
// saved in returnTo_, newest first, dropping those that can no longer take focus, and otherwise
// moves to the first control in the focus order.
void UI::KeepFocusReachable() {
    if (!keyFocusOn_) return;
    GameObject* current = keyFocus_.get();
    if (current && Reachable(*current)) return;
    // Back to where an overlay took it from, once that shows again.
    while (!returnTo_.empty()) {
        GameObject* back = returnTo_.back().get();
        if (back && Reachable(*back)) {
            returnTo_.pop_back();
            keyFocus_ = back;
            Focus(back->GetActiveComponent<TextInput>());
            return;
        }
        if (back && FocusableControl(*back)) break;  // still there, under something: wait for it
        returnTo_.pop_back();
    }
    if (!current || current->pendingDestroy()) {
        // Its object went away (a scene loaded, a panel destroyed): the scene has the keys.
        keyFocus_.Reset();
        keyFocusOn_ = false;
        return;
    }
    std::vector<GameObject*> order = FocusOrder();
    if (order.empty()) return;  // nothing to go to yet: a closing overlay still covers all
    // A covered object that could still take the focus is saved for later; a disabled or hidden
    // one is not. The list holds at most 8, and the oldest is dropped beyond that.
    if (FocusableControl(*current)) returnTo_.emplace_back(current);
    if (returnTo_.size() > 8) returnTo_.erase(returnTo_.begin());
    keyFocus_ = order.front();
    Focus(order.front()->GetActiveComponent<TextInput>());
}

// Having no focus counts as one more stop at the end of the ring. With three controls there are
// four stops: +1 from none (3) gives 4 % 4 = 0, the first control, and -1 from the first gives -1,
// which the added 4 turns into 3, none.
void UI::StepFocus(int step) {
    std::vector<GameObject*> order = FocusOrder();
    const int stops = static_cast<int>(order.size()) + 1;  // the last stop is none
    int at = static_cast<int>(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == keyFocus_.get()) at = static_cast<int>(i);
    at = ((at + step) % stops + stops) % stops;
    SetKeyFocus(at < static_cast<int>(order.size()) ? order[static_cast<size_t>(at)] : nullptr);
}

// Expects a direction of one unit along one axis, y upwards. The focus stays and the result is
// false when nothing lies that way.
bool UI::MoveFocusToward(Vec2 direction) {
    GameObject* current = keyFocus();
    if (!current) return false;
    const Vec2 from = FocusCentre(*current);
    const Rect here = current->GetComponent<UIRect>()->rect();
    GameObject* best = nullptr;
    float bestScore = 0;
    for (GameObject* o : FocusOrder()) {
        if (o == current) continue;
        const Rect there = o->GetComponent<UIRect>()->rect();
        const Vec2 d = there.center() - from;
        // For a unit direction these are the distance ahead and the distance to the side;
        // candidates level with the focused control or behind it are skipped.
        const float along = d.x * direction.x + d.y * direction.y;
        const float across = std::abs(d.x * direction.y - d.y * direction.x);
        if (along <= 1) continue;
        // A control in the beam the focused one casts that way (overlapping it across) beats
        // any outside it; then the next row or column before a farther one straight ahead.
        const bool beam = direction.x != 0 ? there.y < here.y + here.h && here.y < there.y + there.h
                                           : there.x < here.x + here.w && here.x < there.x + there.w;
        // The lowest score wins. Within the beam, a control 60 ahead and 30 aside scores 150 and
        // beats one 100 straight ahead, which scores 200; the large penalty puts those outside the
        // beam behind on any ordinary screen.
        const float score = (beam ? 0.0f : 1e7f) + 2 * along + across;
        if (!best || score < bestScore) {
            best = o;
            bestScore = score;
        }
    }
    if (!best) return false;
    SetKeyFocus(best);
    return true;
}

// Handles one thing a frame, in this order: Tab, typing, waking the focus, Escape, pressing,
// arrows. Keys that are used here are consumed so that later readers of the input do not act on
// them too.
void UI::HandleKeys() {
    Input* input = world().Find<Input>();
    if (!input) return;
    const bool tab = input->GetKeyDown(Key::Tab), backTab = input->GetKeyDown(Key::Tab, kShift);
    if (tab || backTab) {
        input->ConsumeKey(Key::Tab);
        StepFocus(backTab ? -1 : 1);
        return;
    }
    if (TextInput* typing = focused()) {
        // Typing has the keys; Return and Escape end it, as on the desktop.
        if (input->GetKeyDown(Key::Return) || input->GetKeyDown(Key::Escape)) Focus(nullptr);
        // Consumed during typing whether pressed or not, so letters meant for the field do not
        // also work as keys elsewhere. The arrows are left out and can still move the focus below.
        for (Key k : {Key::Return, Key::Escape, Key::Space, Key::A, Key::D, Key::S, Key::W, Key::R, Key::H,
                      Key::Z, Key::Y, Key::Delete, Key::Backspace})
            input->ConsumeKey(k);
        // Goes on only when the field also has the key focus or its object is no longer active;
        // otherwise typing ends the key handling for this frame.
        if (typing->gameObject().activeInHierarchy() && keyFocus() != &typing->gameObject()) return;
    }
    const bool press = input->GetKeyDown(Key::Return) || input->GetKeyDown(Key::Space);
    struct Arrow {
        Key key;
        Vec2 direction;
    };
    constexpr Arrow kFocusArrows[] = {
        {Key::Up, {0, 1}}, {Key::Down, {0, -1}}, {Key::Left, {-1, 0}}, {Key::Right, {1, 0}}};
    GameObject* current = keyFocus();
    // With no focus yet, the first arrow, Return or Space only brings it to the first control.
    // Those keys are consumed, so the same press does not also click or move. If there is nothing
    // to focus, they are left for others.
    if (!current) {
        if (input->keyPlayClaimedBefore()) return;
        bool any = press;
        for (const Arrow& a : kFocusArrows) any = any || input->GetKeyDown(a.key);
        if (!any) return;
        std::vector<GameObject*> order = FocusOrder();
        if (order.empty()) return;
        for (Key k : {Key::Return, Key::Space, Key::Up, Key::Down, Key::Left, Key::Right})
            input->ConsumeKey(k);
        returnTo_.clear();
        SetKeyFocus(order.front());
        return;
    }
    if (input->GetKeyDown(Key::Escape) && !input->escapeClaimedBefore()) {
        input->ConsumeKey(Key::Escape);
        SetKeyFocus(nullptr);
        returnTo_.clear();
        return;
    }
    // A text field is given the typing focus; any other control is clicked as it would be by name.
    if (press) {
        input->ConsumeKey(Key::Return);
        input->ConsumeKey(Key::Space);
        if (Control* c = FocusableControl(*current)) {
            if (TextInput* field = current->GetActiveComponent<TextInput>())
                Focus(field);
            else
                c->ClickByName();
        }
        return;
    }
    // Handles the first pressed arrow, in the order listed. Left and Right are offered to the
    // control as -1 or 1 first, so a slider can step, and move the focus if it declines. An arrow
    // that does neither is not consumed.
    for (const Arrow& a : kFocusArrows) {
        if (!input->GetKeyDown(a.key)) continue;
        Control* c = FocusableControl(*current);
        const bool used = (a.direction.x != 0 && c && c->Nudge(static_cast<int>(a.direction.x))) ||
                          MoveFocusToward(a.direction);
        if (used) input->ConsumeKey(a.key);
        return;
    }
}

void UI::OnLateFrame() {
    CheckScreen();
    // An overlay opened this frame takes the focus before the frame is drawn.
    KeepFocusReachable();
    // Set last, after layout and focus have settled, so the next request for looks tests against
    // the final positions.
    looksStale_ = true;
}

// NaN is handled apart because clamp's comparisons would let it through. Otherwise 5 becomes 3 and
// 0.1 becomes 0.5.
void UI::SetTextScale(float scale) { textScale_ = std::isnan(scale) ? 1.0f : std::clamp(scale, 0.5f, 3.0f); }

}  // namespace engine
