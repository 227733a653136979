#pragma once

#include <string>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Label.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Velloren {

// A popup text ("PERFECT!", "2X") that bounces in with a random tilt.
class VLBonus : public engine::Component {
public:
    engine::Ref<engine::Label> text;
    engine::Ref<engine::Animator> thisAnimator;
    float rotation = 15;

    void OnFirstFrame() override { SetText(""); }
    void SetText(const std::string& setValue);
    // Moves the popup to the height of a screen point (a cleared row's), keeping its own
    // place across the screen.
    void PlaceAt(engine::Vec3 screenPoint);
    // Gone at once and for the rest of the scene: an end screen is about to show.
    void Hide();
    // The text while the popup can be seen: set, and not faded out; else "".
    std::string ShownText() const;
};

}  // namespace Velloren
