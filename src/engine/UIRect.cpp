/*
 * Turns anchors into a size and a local position for screen-space objects. Size is worked out
 * afresh on each call from the nearest container above, so it follows ancestors at once. Position
 * is stored in the object and written here only by Place, on creation and from MarkDirty.
 */
#include "engine/UIRect.h"

#include <algorithm>
#include <vector>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace engine {

namespace {

// The rect that anchors of `object`'s children refer to, in `object`'s local space.
Rect ContainerRect(const GameObject* object, const World& world) {
    for (const GameObject* o = object; o; o = o->parent()) {
        // A canvas wins over a UIRect on the same object; its space starts at (0, 0), a UIRect's
        // at minus pivot times size.
        if (auto* canvas = o->GetComponent<Canvas>()) {
            Vec2 s = canvas->size();
            return {0, 0, s.x, s.y};
        }
        if (auto* r = o->GetComponent<UIRect>()) return r->localRect();
    }
    return {0, 0, static_cast<float>(world.screen().width), static_cast<float>(world.screen().height)};
}

}  // namespace

Vec2 UIRect::size() const {
    Rect parent = ContainerRect(gameObject().parent(), world());
    float w = (anchorMax.x - anchorMin.x) * parent.w + sizeDelta.x;
    float h = (anchorMax.y - anchorMin.y) * parent.h + sizeDelta.y;
    // Anchors 0 to 1 in a parent 200 wide with sizeDelta -250 give -50, held at 0.
    return {std::max(w, 0.0f), std::max(h, 0.0f)};
}

Rect UIRect::localRect() const {
    Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Rect UIRect::rect() const {
    Rect local = localRect();
    Affine toWorld = gameObject().localToWorld();
    Vec3 corners[4] = {toWorld.Apply({local.x, local.y, 0}), toWorld.Apply({local.x + local.w, local.y, 0}),
                       toWorld.Apply({local.x, local.y + local.h, 0}),
                       toWorld.Apply({local.x + local.w, local.y + local.h, 0})};
    // Rotation or negative scale can make any corner the extreme, so this takes the upright box
    // around all four.
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec3& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void UIRect::MarkDirty() {
    Place();
    // Children depend on this rect's size and pivot, so they are placed even when positionedByCode
    // kept it still.
    for (auto& child : gameObject().children()) UI::PlaceTree(*child);
}

void UIRect::OnCreate() {
    // The UI service re-lays out when the screen size changes and routes presses.
    world().Get<UI>();
    Place();
}

void UIRect::Place() {
    // A canvas places its own object.
    if (positionedByCode || gameObject().GetComponent<Canvas>()) return;
    Rect parent = ContainerRect(gameObject().parent(), world());
    // Parent x -100, width 200, anchors 0.5 and 1: the span is 0 to 100; pivot 0.5 and
    // anchoredPosition 10 give 60.
    float ax0 = parent.x + anchorMin.x * parent.w, ax1 = parent.x + anchorMax.x * parent.w;
    float ay0 = parent.y + anchorMin.y * parent.h, ay1 = parent.y + anchorMax.y * parent.h;
    Vec3 p = gameObject().localPosition();
    gameObject().SetLocalPosition({ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x,
                                   ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y, p.z});
}

}  // namespace engine
