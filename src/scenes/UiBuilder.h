#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Label.h"
#include "engine/Math.h"
#include "engine/World.h"

namespace Velloren {

// Small helpers for laying out screen-space interface in scene builders. Sizes and
// positions are in the canvas's reference units (1080 x 1920).
class UiBuilder {
public:
    static engine::GameObject& Canvas(engine::World& w, const char* name, int sortingOrder,
                                      bool active = true);
    // A rectangle anchored at one point of its parent (0..1 each way), offset by `position`.
    static engine::GameObject& Rect(engine::World& w, engine::GameObject& parent, const char* name,
                                    engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                                    bool active = true);
    // A rectangle that fills its parent.
    static engine::GameObject& Fill(engine::World& w, engine::GameObject& parent, const char* name,
                                    bool active = true);
    static engine::Label& Text(engine::World& w, engine::GameObject& parent, const char* name,
                               engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                               std::string text, float fontSize, engine::Color color = {1, 1, 1, 1});
};

}  // namespace Velloren
