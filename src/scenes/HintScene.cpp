#include "scenes/HintScene.h"

#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "game/hint/VLHint.h"
#include "scenes/ShellWidgets.h"
#include "scenes/UiBuilder.h"

namespace Velloren {

namespace {

// Over the blocks (9 to 12), under a cleared row's explosion (20).
constexpr int kPulseOrder = 13;
constexpr int kArrowOrder = 14;
constexpr engine::Color kWarm{1, 0.82f, 0.3f, 1};

engine::SpriteRenderer& Mark(engine::World& w, const char* name, engine::Sprite sprite, int order) {
    auto& o = w.CreateObject({.name = name});
    auto& drawn = o.AddComponent<engine::SpriteRenderer>();
    drawn.sprite = std::move(sprite);
    drawn.sortingOrder = order;
    drawn.drawMode = engine::SpriteRenderer::DrawMode::Simple;
    drawn.SetEnabled(false);
    return drawn;
}

}  // namespace

void HintScene::Build(engine::World& w) {
    auto& hint = w.CreateObject({.name = "Hint"}).AddComponent<VLHint>();
    hint.pulse = Mark(w, "HintPulse", engine::MakeSprite("HintPulse", "hintPulse", kWarm), kPulseOrder);
    hint.arrowRight = engine::MakeSprite("HintArrowRight", "hintArrow", kWarm, 0);
    hint.arrowLeft = engine::MakeSprite("HintArrowLeft", "hintArrow", kWarm, 1);
    hint.arrow = Mark(w, "HintArrow", hint.arrowRight, kArrowOrder);

    // The bottom band shows only water on every board, whatever its rows: nothing of the
    // play is hidden there.
    auto& hud = UiBuilder::Canvas(w, "HintCanvas", 12);
    auto& button = ShellWidgets::IconButton(w, hud, "HintButton", {1, 0}, {-110, 160}, 150,
                                            ShellWidgets::kCalm, "bulb", hint, "ShowHint");
    hint.buttonFace = button.gameObject().GetComponent<engine::Image>();
    // The price on a tag across the button's foot: the coin and the amount.
    auto& tag = UiBuilder::Rect(w, button.gameObject(), "HintPrice", {0.5f, 0}, {0, -8}, {124, 50});
    auto& pill = tag.AddComponent<engine::Image>();
    pill.sprite = engine::MakeSprite("HintPricePill", "panel");
    pill.color = {0.03f, 0.05f, 0.14f, 0.85f};
    auto& coin = UiBuilder::Rect(w, tag, "HintCoin", {0, 0.5f}, {28, 0}, {40, 40});
    coin.AddComponent<engine::Image>().sprite = engine::MakeSprite("HintCoin", "coin", {1, 1, 1, 1});
    auto& price = UiBuilder::Text(w, tag, "HintPriceText", {1, 0.5f}, {-40, 0}, {72, 48}, "", 36);
    price.align = engine::Label::Align::Right;
    hint.priceText = price;

    auto& note = UiBuilder::Rect(w, hud, "HintNote", {0.5f, 0}, {-95, 160}, {830, 150}, false);
    auto& panel = note.AddComponent<engine::Image>();
    panel.sprite = engine::MakeSprite("HintNotePanel", "panel");
    panel.color = ShellWidgets::kPanel;
    auto& text = UiBuilder::Text(w, note, "HintNoteText", {0.5f, 0.5f}, {0, 0}, {790, 130}, "", 38,
                                 ShellWidgets::kSoftInk);
    hint.noteText = text;
    hint.note = note;
    // A board that cannot be won, or whose search gave up, is restarted from the note, for free: the button
    // sits on the note's top edge, still over the water.
    auto& restart = ShellWidgets::Button(w, note, "HintRestartButton", {1, 1}, {-140, 20}, {240, 100},
                                         ShellWidgets::kAccent, "<b>Restart</b>", 44, hint, "RestartLevel");
    restart.gameObject().SetActive(false);
    hint.restartButton = restart.gameObject();
}

}  // namespace Velloren
