#include "scenes/FirstRunObjects.h"

#include "engine/Image.h"
#include "engine/SpriteAsset.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "game/analytics/AttributionManager.h"
#include "game/shell/OnBoardingManager.h"
#include "game/shell/OnBoardingPointer.h"
#include "scenes/UiBuilder.h"

namespace Velloren {

namespace {

// Over the blocks, the water and the characters.
constexpr int kPointerOrder = 70;
// Over the game's interface, under the end screens.
constexpr int kCaptionOrder = 15;
// The shell's panel blue, a little see-through so the board stays in view, and its inks.
constexpr engine::Color kTeachingPanel{0.13f, 0.2f, 0.37f, 0.9f};
constexpr engine::Color kGold{1, 0.85f, 0.3f, 1};
constexpr engine::Color kSoftInk{0.82f, 0.88f, 1, 1};

struct Lesson {
    const char* name;
    const char* title;
    const char* hint;
    bool showsWater;
};

engine::GameObject& Pointer(engine::World& w, engine::GameObject& overlay, const char* name,
                            OnBoardingPointer::Target target, const char* shape, engine::Color color,
                            engine::Vec2 size, engine::Vec2 pivot) {
    auto& o = w.CreateObject({.name = name, .parent = &overlay});
    auto& drawn = o.AddComponent<engine::SpriteRenderer>();
    drawn.sprite = engine::MakeSprite(std::string("OnBoarding") + name, shape, color);
    drawn.size = size;
    drawn.pivot = pivot;
    drawn.drawMode = engine::SpriteRenderer::DrawMode::Simple;
    drawn.sortingOrder = kPointerOrder;
    auto& pointer = o.AddComponent<OnBoardingPointer>();
    pointer.target = target;
    pointer.picture = drawn;
    return o;
}

// One lesson: a caption below the board and a hand dragging a group that can move. Hidden
// until the tutorial shows it; nothing in it takes presses, so the player plays through it.
engine::GameObject& Overlay(engine::World& w, engine::GameObject& parent, const Lesson& lesson) {
    auto& overlay = w.CreateObject({.name = lesson.name, .parent = &parent, .active = false});
    auto& caption = UiBuilder::Canvas(w, "Caption", kCaptionOrder);
    caption.SetParent(&overlay);
    // Tall enough for the title and the hint in two lines each at their larger size.
    auto& panel = UiBuilder::Rect(w, caption, "Panel", {0.5f, 0.5f}, {0, -150}, {960, 400});
    auto& backing = panel.AddComponent<engine::Image>();
    backing.sprite = engine::MakeSprite("OnBoardingPanel", "panel");
    backing.color = kTeachingPanel;
    UiBuilder::Text(w, panel, "Title", {0.5f, 0.5f}, {0, 90}, {920, 190},
                    std::string("<b>") + lesson.title + "</b>", 66, kGold);
    UiBuilder::Text(w, panel, "Hint", {0.5f, 0.5f}, {0, -110}, {920, 150}, lesson.hint, 44, kSoftInk);

    // The fingertip at the top of the picture touches the group's middle.
    Pointer(w, overlay, "Hand", OnBoardingPointer::Target::Move, "hand", {1, 1, 1, 1}, {1.1f, 1.4f},
            {0.5f, 1});
    if (lesson.showsWater) {
        auto& arrow = Pointer(w, overlay, "WaterArrow", OnBoardingPointer::Target::Water, "arrow", kGold,
                              {0.9f, 1.1f}, {0.5f, 0});
        arrow.SetLocalPosition({-3.0f, 0, 0});
    }
    return overlay;
}

void BuildTutorial(engine::World& w) {
    auto& root = w.CreateObject({.name = "OnBoarding"});
    auto& tutorial = root.AddComponent<OnBoardingManager>();
    tutorial.part1 =
        Overlay(w, root,
                {"OnBoardingPart1", "Drag a block sideways", "Let go, and it rises as far as it can", false});
    tutorial.part2 = Overlay(
        w, root,
        {"OnBoardingPart2", "Fill a row to clear it", "Eight blocks across clear it and pay coins", false});
    tutorial.part3 = Overlay(
        w, root,
        {"OnBoardingPart3", "Clear rows one after another", "Each row of a streak pays more coins", false});
    tutorial.part4 = Overlay(
        w, root, {"OnBoardingPart4", "Moves raise the water", "Clear rows to give your friend air", true});
}

}  // namespace

void FirstRunObjects::Build(engine::World& w) {
    w.CreateObject({.name = "AttributionManager"}).AddComponent<AttributionManager>();
    BuildTutorial(w);
}

}  // namespace Velloren
