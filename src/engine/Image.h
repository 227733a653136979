#pragma once

#include "engine/Control.h"
#include "engine/Math.h"
#include "engine/SpriteAsset.h"

namespace engine {

// A picture filling its object's UIRect. Data only, for the renderer; with raycastTarget it
// takes presses, so an overlay can keep them from what lies beneath.
class Image final : public Control {
public:
    enum class Fill { None, Horizontal, Radial };

    Sprite sprite;  // none: a plain rectangle of `color`
    Color color;
    // The part shown when filled: from the left (Horizontal) or clockwise from the top (Radial).
    float fillAmount = 1;
    Fill fill = Fill::None;
    bool raycastTarget = false;

    bool TakesPresses() const override { return raycastTarget; }
};

}  // namespace engine
