/*
 * Shows a rating prompt and stores the player's answer. RateUs and RateLater each write their own
 * flag and hide the canvas, and while the canvas is active OnFrame routes Escape to RateLater.
 */
#include "game/shell/RateGame.h"

#include "engine/Input.h"
#include "engine/Links.h"
#include "engine/SingletonSlot.h"
#include "engine/Store.h"
#include "engine/World.h"

namespace Velloren {

engine::Ref<RateGame> RateGame::Instance;

RateGame::RateGame() {
    BindOperation("ShowRateApp", [this] { ShowRateApp(); });
    BindOperation("RateUs", [this] { RateUs(); });
    BindOperation("RateLater", [this] { RateLater(); });
}

void RateGame::OnCreate() { engine::SingletonSlot::Claim(Instance, *this); }

void RateGame::OnFrame() {
    if (!rateAppCanvas || !rateAppCanvas->activeInHierarchy()) return;
    engine::Input& input = world().Get<engine::Input>();
    // Claimed on each frame the prompt is up, whether or not the key is down.
    input.ClaimEscape();
    if (input.GetKeyDown(engine::Key::Escape)) RateLater();
}

void RateGame::ShowRateApp() {
    if (rateAppCanvas) rateAppCanvas->SetActive(true);
}

void RateGame::RateUs() {
    // Stored before the link opens, so the answer is already set when the page comes up.
    store().SetInt("AlreadyRated", 1);
    world().Get<engine::Links>().Open(android_URL);
    if (rateAppCanvas) rateAppCanvas->SetActive(false);
}

void RateGame::RateLater() {
    store().SetInt("RateLater", 1);
    if (rateAppCanvas) rateAppCanvas->SetActive(false);
}

}  // namespace Velloren
