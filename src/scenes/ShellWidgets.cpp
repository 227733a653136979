/*
 * Builds the shell's buttons and icons from plain rectangles, each with an image for its face.
 * IconButton goes through Button without a caption and lays an Icon on the result, so a change to
 * Button reaches both kinds.
 */
#include "scenes/ShellWidgets.h"

#include "engine/Image.h"
#include "engine/Label.h"
#include "scenes/UiBuilder.h"

namespace Velloren {

engine::Image& ShellWidgets::Icon(engine::World& w, engine::GameObject& parent, const char* shape, float size,
                                  engine::Color color) {
    auto& o = UiBuilder::Rect(w, parent, "Icon", {0.5f, 0.5f}, {0, 0}, {size, size});
    auto& picture = o.AddComponent<engine::Image>();
    // The shape name does double duty: it picks the shape and, with a prefix, names the sprite.
    picture.sprite = engine::MakeSprite(std::string("Icon_") + shape, shape);
    picture.color = color;
    return picture;
}

engine::Button& ShellWidgets::Button(engine::World& w, engine::GameObject& parent, const char* name,
                                     engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                                     engine::Color color, std::string caption, float fontSize,
                                     engine::Ref<engine::Component> target, const char* operation) {
    auto& o = UiBuilder::Rect(w, parent, name, anchor, position, size);
    o.AddComponent<engine::Image>().color = color;
    auto& button = o.AddComponent<engine::Button>();
    // No label object is made for an empty caption, and the font size then goes unused; IconButton
    // relies on this.
    if (!caption.empty()) {
        auto& text = UiBuilder::Fill(w, o, "Caption").AddComponent<engine::Label>();
        text.text = std::move(caption);
        text.fontSize = fontSize;
        text.color = kInk;
    }
    // An empty target leaves the button unbound. More operations can be bound to the returned
    // button afterwards.
    if (target) button.BindOperation(target, operation);
    return button;
}

engine::Button& ShellWidgets::IconButton(engine::World& w, engine::GameObject& parent, const char* name,
                                         engine::Vec2 anchor, engine::Vec2 position, float size,
                                         engine::Color color, const char* shape,
                                         engine::Ref<engine::Component> target, const char* operation) {
    auto& button = Button(w, parent, name, anchor, position, {size, size}, color, {}, 0, target, operation);
    // The icon covers 78% of the button, leaving a rim: 117 across on a button of 150.
    Icon(w, button.gameObject(), shape, size * 0.78f);
    return button;
}

}  // namespace Velloren
