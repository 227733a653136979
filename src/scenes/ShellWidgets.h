#pragma once

#include <string>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/World.h"

namespace Velloren {

// The shell's look, shared by the screens that sit over the game: its colours, and its
// raised buttons with a caption or an icon. Sizes are in the canvas's reference units.
class ShellWidgets {
public:
    static constexpr engine::Color kPanel{0.13f, 0.2f, 0.37f, 0.98f};
    static constexpr engine::Color kShade{0.02f, 0.04f, 0.1f, 0.62f};
    static constexpr engine::Color kAccent{0.98f, 0.62f, 0.22f, 1};
    static constexpr engine::Color kCalm{0.27f, 0.42f, 0.7f, 1};
    static constexpr engine::Color kQuiet{0.36f, 0.4f, 0.52f, 1};
    static constexpr engine::Color kInk{1, 1, 1, 1};
    static constexpr engine::Color kSoftInk{0.82f, 0.88f, 1, 1};
    static constexpr engine::Color kGold{1, 0.85f, 0.3f, 1};
    static constexpr engine::Color kGreen{0.45f, 0.9f, 0.55f, 1};

    // A picture of one of the shell's icon shapes, `size` across, in the middle of `parent`.
    static engine::Image& Icon(engine::World& w, engine::GameObject& parent, const char* shape, float size,
                               engine::Color color = kInk);
    // A raised button with a caption (none when empty) that calls `operation` on `target`.
    static engine::Button& Button(engine::World& w, engine::GameObject& parent, const char* name,
                                  engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                                  engine::Color color, std::string caption, float fontSize,
                                  engine::Ref<engine::Component> target, const char* operation);
    // A square button showing an icon shape.
    static engine::Button& IconButton(engine::World& w, engine::GameObject& parent, const char* name,
                                      engine::Vec2 anchor, engine::Vec2 position, float size,
                                      engine::Color color, const char* shape,
                                      engine::Ref<engine::Component> target, const char* operation);
};

}  // namespace Velloren
