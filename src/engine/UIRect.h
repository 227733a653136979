#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Rect.h"

namespace engine {

// An anchored rectangle for a screen-space object. The anchors are fractions of the parent's
// rectangle (the nearest ancestor with a UIRect, else the canvas, else the screen); the
// object's size is the anchors' span plus sizeDelta, and its local position puts the pivot
// at anchoredPosition from the anchor point. Objects between without a UIRect are taken to
// fill their parent.
//
// Layout writes the local position only when the rect is created, when MarkDirty() is
// called and when the screen size changes; in between, code may move the object freely.
class UIRect final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    // The rect's own reference point, as a fraction of its size.
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    // True for objects that code places itself (flying coins): layout never moves them,
    // while their size still follows the anchors.
    bool positionedByCode = false;

    // Width and height in the object's local units (reference units on a canvas).
    Vec2 size() const;
    // The rect on screen, in pixels (origin bottom-left, y up), through every transform of
    // the object and its parents.
    Rect rect() const;
    // The rect in the object's local space: the pivot is at the origin.
    Rect localRect() const;
    // Lays out this rect and every rect below it from their anchors, now.
    void MarkDirty();

    void OnCreate() override;

private:
    friend class UI;
    // Sets the local position from the anchors in the parent's rect.
    void Place();
};

}  // namespace engine
