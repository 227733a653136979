/*
 * Runs three overlays that share one way in and one way out, and writes the level label and hint.
 * Show activates an overlay at once, while a hide clears screenIsOpen and starts a Close routine
 * that deactivates the overlay after its closing animation. Each overlay keeps the handles of its
 * closings: OnFrame uses them to tell an open overlay from one on its way out, and Show uses them
 * to cancel a pending deactivation.
 */
#include "game/shell/UIManager.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/SingletonSlot.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "engine/Waits.h"
#include "engine/World.h"
#include "game/shell/RateGame.h"
#include "game/shell/VLSettings.h"

namespace Velloren {

engine::Ref<UIManager> UIManager::Instance;

UIManager::UIManager() {
    BindOperation("HintOnWin", [this] { HintOnWin(); });
    BindOperation("ResetHint", [this] { ResetHint(); });
    BindOperation("ShowSettingsScreen", [this] { ShowSettingsScreen(); });
    BindOperation("HideSettingsScreen", [this] { HideSettingsScreen(); });
    BindOperation("ShowLevelSelector", [this] { ShowLevelSelector(); });
    BindOperation("HideLevelSelector", [this] { HideLevelSelector(); });
    BindOperation("ShowRateUsScreen", [this] { ShowRateUsScreen(); });
    BindOperation("HideRateUsScreen", [this] { HideRateUsScreen(); });
    BindOperation("CloseRateUsScreen", [this] { CloseRateUsScreen(); });
}

void UIManager::OnCreate() { engine::SingletonSlot::Claim(Instance, *this); }

bool UIManager::Open(const engine::Ref<engine::GameObject>& screen, const Closings& closings) {
    if (!screen || !screen->activeInHierarchy()) return false;
    // A closing overlay is still active for half a second, so being active is not enough. An empty
    // list passes, as nothing is closing.
    return std::none_of(closings.begin(), closings.end(),
                        [](const engine::RoutineHandle& h) { return h.IsRunning(); });
}

void UIManager::OnFrame() {
    engine::Input& input = world().Get<engine::Input>();
    // All three are read before a key is handled, so one press acts on one overlay: closing the
    // rate-us one doesn't go on to close the settings under it.
    const bool rateUs = Open(rateUsScreen, rateUsClosings_);
    const bool settings = Open(settingsScreen, settingsClosings_);
    const bool selector = Open(levelSelector, levelSelectorClosings_);
    if (rateUs || settings || selector) input.ClaimEscape();
    if (input.GetKeyDown(engine::Key::Escape)) {
        // "Later" is the answer a player who closes the rate-us overlay gives.
        if (rateUs)
            HideRateUsScreen();
        else if (settings)
            HideSettingsScreen();
        else if (selector)
            HideLevelSelector();
        // Escape ends the frame's input even with nothing open, so Menu pressed in the same frame
        // is ignored.
        return;
    }
    if (input.GetKeyDown(engine::Key::Menu)) {
        const RateGame* rate = RateGame::Instance.get();
        // The rating prompt belongs to RateGame and isn't among the three overlays, so it is asked
        // for separately; otherwise Menu would open the settings while it is up.
        const bool prompt = rate && rate->rateAppCanvas && rate->rateAppCanvas->activeInHierarchy();
        // Under the rate-us overlay the settings stay as they are, and Menu never closes the level
        // selector.
        if (settings && !rateUs)
            HideSettingsScreen();
        else if (!rateUs && !settings && !selector && !prompt)
            ShowSettingsScreen();
    }
}

void UIManager::UpdateLevelLabel(int number) {
    if (levelLabelText) levelLabelText->SetText("LEVEL " + std::to_string(number));
}

void UIManager::UpdateLevelHint(const std::string& hint) {
    if (levelHintText) levelHintText->SetText(hint);
}

void UIManager::PlayState(engine::Animator& animator, const std::string& state) const {
    VLSettings::PlayState(animator, state, store());
}

void UIManager::HintOnWin() {
    if (levelHintAnimator) PlayState(*levelHintAnimator, "OnWin");
    if (hintTick) hintTick->SetActive(true);
}

void UIManager::ResetHint() {
    // Played directly, so unlike OnWin this state never looks for a calm form.
    if (levelHintAnimator) levelHintAnimator->Play("Idle");
    if (hintTick) hintTick->SetActive(false);
}

void UIManager::Show(const engine::Ref<engine::GameObject>& screen, Closings& closings) {
    screenIsOpen = true;
    // Without this, an overlay hidden at 0 s and shown again at 0.2 s would be switched off at 0.5
    // s by the old closing.
    for (auto& closing : closings) StopRoutine(closing);
    closings.clear();
    if (!screen) return;
    screen->SetActive(true);
    if (auto* animator = screen->GetComponent<engine::Animator>();
        animator && !animator->defaultState.empty())
        PlayState(*animator, animator->defaultState);
}

void UIManager::StartClosing(engine::Routine routine, Closings& closings) {
    // Finished handles are dropped here so the list doesn't grow with each hide. Running ones
    // stay, because Show must be able to stop them all.
    std::erase_if(closings, [](const engine::RoutineHandle& h) { return !h.IsRunning(); });
    closings.push_back(StartRoutine(std::move(routine)));
}

// Both parameters are taken by value because the routine outlives the call: a reference to the
// string made from the caller's literal would dangle after the wait.
engine::Routine UIManager::Close(engine::Ref<engine::GameObject> screen, std::string closingState) {
    if (auto* animator = screen ? screen->GetComponent<engine::Animator>() : nullptr)
        PlayState(*animator, closingState);
    co_await engine::WaitSeconds{kClosingSeconds};
    // Tested again, since the reference is used half a second after the first test.
    if (screen) screen->SetActive(false);
}

void UIManager::ShowSettingsScreen() { Show(settingsScreen, settingsClosings_); }

void UIManager::HideSettingsScreen() {
    screenIsOpen = false;
    StartClosing(HideSettingsScreenCoroutine(), settingsClosings_);
}

// Not a coroutine itself: it hands on the routine that Close made.
engine::Routine UIManager::HideSettingsScreenCoroutine() { return Close(settingsScreen, "SettingsOutro"); }

void UIManager::ShowLevelSelector() { Show(levelSelector, levelSelectorClosings_); }

void UIManager::HideLevelSelector() {
    screenIsOpen = false;
    StartClosing(HideLevelSelectorCoroutine(), levelSelectorClosings_);
}

engine::Routine UIManager::HideLevelSelectorCoroutine() { return Close(levelSelector, "Outro"); }

void UIManager::ShowRateUsScreen() {
    // At exactly 5 seconds the request is still refused, and it is dropped, not postponed.
    if (!(time().realtimeSinceStartup() > kRateUsDelaySeconds)) return;
    Show(rateUsScreen, rateUsClosings_);
}

void UIManager::HideRateUsScreen() {
    store().SetInt("RateLater", 1);
    CloseRateUsScreen();
}

void UIManager::CloseRateUsScreen() {
    screenIsOpen = false;
    StartClosing(HideRateUsScreenCoroutine(), rateUsClosings_);
}

engine::Routine UIManager::HideRateUsScreenCoroutine() { return Close(rateUsScreen, "RatingScreenOutro"); }

}  // namespace Velloren
