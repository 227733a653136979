/*
 * Creates interface objects in one step each: an object under its parent, its component, then the
 * layout values. Each helper returns a reference to what it made, so a caller can pass a returned
 * object as the parent of the next one and build the tree from the canvas down.
 */
#include "scenes/UiBuilder.h"

#include "engine/Canvas.h"
#include "engine/UIRect.h"

namespace Velloren {

engine::GameObject& UiBuilder::Canvas(engine::World& w, const char* name, int sortingOrder, bool active) {
    auto& o = w.CreateObject({.name = name, .active = active});
    auto& c = o.AddComponent<engine::Canvas>();
    c.sortingOrder = sortingOrder;
    return o;
}

engine::GameObject& UiBuilder::Rect(engine::World& w, engine::GameObject& parent, const char* name,
                                    engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                                    bool active) {
    auto& o = w.CreateObject({.name = name, .parent = &parent, .active = active});
    auto& r = o.AddComponent<engine::UIRect>();
    // Equal anchors pin the rectangle to a point, so its size comes from sizeDelta alone.
    r.anchorMin = anchor;
    r.anchorMax = anchor;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return o;
}

engine::GameObject& UiBuilder::Fill(engine::World& w, engine::GameObject& parent, const char* name,
                                    bool active) {
    auto& o = w.CreateObject({.name = name, .parent = &parent, .active = active});
    auto& r = o.AddComponent<engine::UIRect>();
    // Anchors on opposite corners with a zero sizeDelta make it follow the parent's size.
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    return o;
}

engine::Label& UiBuilder::Text(engine::World& w, engine::GameObject& parent, const char* name,
                               engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                               std::string text, float fontSize, engine::Color color) {
    // The rectangle and the label share one object, active from the start; the label is returned
    // so that callers can change the text later.
    auto& o = Rect(w, parent, name, anchor, position, size);
    auto& l = o.AddComponent<engine::Label>();
    l.text = std::move(text);
    l.fontSize = fontSize;
    l.color = color;
    return l;
}

}  // namespace Velloren
