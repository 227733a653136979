#include "scenes/CoinsScene.h"

#include "engine/AnimationClip.h"
#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Prefab.h"
#include "engine/UIRect.h"
#include "engine/World.h"
#include "game/audio/VLAudioPlayer.h"
#include "game/coins/VLResource.h"
#include "game/flow/VLBonus.h"
#include "game/flow/VLLevelManager.h"
#include "scenes/UiBuilder.h"

namespace Velloren {

namespace {

using engine::AnimProperty;

constexpr engine::Vec2 kCoinSize{54, 54};
// White: the coin picture's own gold.
engine::Sprite CoinSprite() { return engine::MakeSprite("Coin", "coin", {1, 1, 1, 1}); }

// One flying coin. Its copies are placed by the flight, never by layout.
engine::Prefab CoinTemplate() {
    engine::Sprite sprite = CoinSprite();
    return engine::Prefab("Coin",
                          [sprite](engine::World& w, engine::GameObject* parent) -> engine::GameObject& {
                              auto& o = w.CreateObject({.name = "Coin", .parent = parent});
                              auto& r = o.AddComponent<engine::UIRect>();
                              r.sizeDelta = kCoinSize;
                              r.positionedByCode = true;
                              o.AddComponent<engine::Image>().sprite = sprite;
                              return o;
                          });
}

// The counter icon's pop when a coin lands.
engine::AnimationClip CollectState() {
    return {"Collect",
            0.22f,
            false,
            {{"",
              AnimProperty::LocalScale,
              {{0, {1, 1, 1, 0}}, {0.07f, {1.3f, 1.3f, 1, 0}}, {0.22f, {1, 1, 1, 0}}}}}};
}

constexpr engine::Color kPopupBacking{0.02f, 0.03f, 0.1f, 0.72f};

// A popup springs up, holds, and fades out, its text and the dark backing under it alike;
// its tilt is the popup's own. Over in 1.2 s, well before an end screen could show.
engine::AnimationClip BounceState(engine::Color c) {
    const engine::Color b = kPopupBacking;
    return {"Bounce",
            1.2f,
            false,
            {{"",
              AnimProperty::LocalScale,
              {{0, {0.3f, 0.3f, 1, 0}}, {0.12f, {1.25f, 1.25f, 1, 0}}, {0.24f, {1, 1, 1, 0}}}},
             {"Text",
              AnimProperty::Color,
              {{0, {c.r, c.g, c.b, 1}}, {0.75f, {c.r, c.g, c.b, 1}}, {1.2f, {c.r, c.g, c.b, 0}}}},
             {"",
              AnimProperty::Color,
              {{0, {b.r, b.g, b.b, b.a}}, {0.75f, {b.r, b.g, b.b, b.a}}, {1.2f, {b.r, b.g, b.b, 0}}}}}};
}

void GiveBounce(VLBonus* popup, engine::Color color) {
    if (!popup) return;
    auto& animator = popup->gameObject().AddComponent<engine::Animator>();
    // Reduced motion: the popup shows at its size and fades as it would, without the spring.
    engine::AnimationClip calm = BounceState(color);
    calm.name = "BounceCalm";
    calm.tracks[0].keys = {{0, {1, 1, 1, 0}}};
    animator.clips = {BounceState(color), calm};
    popup->thisAnimator = animator;
    // Unseen until the first bounce.
    if (popup->text) popup->text->color = {color.r, color.g, color.b, 0};
    if (auto* backing = popup->gameObject().GetComponent<engine::Image>())
        backing->color = {kPopupBacking.r, kPopupBacking.g, kPopupBacking.b, 0};
}

}  // namespace

void CoinsScene::Build(engine::World& w, VLLevelManager& level, const SceneArt::Sounds& sounds) {
    // World positions under a canvas are screen pixels: the coins burst from the row's
    // screen point and land on the template's world position.
    auto& canvasObject = UiBuilder::Canvas(w, "CoinCanvas", 11);
    // A pill at the top right, under the settings button that has the corner and beside the
    // progress bar: the balance, right-aligned, grows away from the icon.
    auto& counterObject = UiBuilder::Rect(w, canvasObject, "CoinCounter", {1, 1}, {-115, -222}, {190, 66});
    auto& pill = counterObject.AddComponent<engine::Image>();
    pill.sprite = engine::MakeSprite("CoinPill", "panel");
    pill.color = {0.03f, 0.05f, 0.14f, 0.4f};
    auto& counter = counterObject.AddComponent<VLResource>();
    counter.resourceCode = "COINS";
    counter.thisCanvas = canvasObject.GetComponent<engine::Canvas>();
    counter.icon = CoinSprite();

    auto& iconObject = UiBuilder::Rect(w, counterObject, "CoinIcon", {1, 0.5f}, {-33, 0}, kCoinSize);
    iconObject.AddComponent<engine::Image>().sprite = counter.icon;
    auto& iconAnimator = iconObject.AddComponent<engine::Animator>();
    iconAnimator.clips = {CollectState()};
    counter.iconAnimator = iconAnimator;

    auto& amount = UiBuilder::Text(w, counterObject, "CoinAmount", {1, 0.5f}, {-132, 0}, {140, 60}, "0", 42,
                                   {1, 0.95f, 0.8f, 1});
    amount.align = engine::Label::Align::Right;
    counter.valueText = amount;
    // The pill holds six digits; a larger balance shows as "123K", "1.2M".
    counter.shortFormFrom = 100000;

    // The hidden template sits on the icon, so its position is where coins land.
    auto& coin = w.Instantiate(CoinTemplate(), &iconObject);
    coin.SetActive(false);
    counter.resourceObject = coin;
    counter.soundCollect = sounds.coinCollect;
    level.coinResource = counter;

    GiveBounce(level.streakObject.get(), {1, 0.82f, 0.3f, 1});
    GiveBounce(level.perfectObject.get(), {0.5f, 0.95f, 1, 1});

    auto& player = w.CreateObject({.name = "AudioPlayer"});
    player.AddComponent<engine::AudioSource>();
    player.AddComponent<VLAudioPlayer>();
}

}  // namespace Velloren
