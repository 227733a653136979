#include "game/flow/VLLevelManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/Camera.h"
#include "engine/SingletonSlot.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "engine/Waits.h"
#include "engine/World.h"
#include "game/analytics/EventManager.h"
#include "game/audio/VLAudioManager.h"
#include "game/audio/VLHaptics.h"
#include "game/board/VLGameController.h"
#include "game/coins/Saturating.h"
#include "game/flow/VLBonus.h"
#include "game/hazard/VLWaterLevel.h"

namespace Velloren {

engine::Ref<VLLevelManager> VLLevelManager::Instance;

VLLevelManager::VLLevelManager() {
    BindOperation("NextLevel", [this] { NextLevel(); });
    BindOperation("RestartLevel", [this] { RestartLevel(); });
    BindOperation("RestartFromScratch", [this] { RestartFromScratch(); });
    BindOperation("ResetStreak", [this] { ResetStreak(); });
}

void VLLevelManager::Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void VLLevelManager::ShowScreen(engine::Ref<engine::GameObject>& screen, const ScreenMaker& make) {
    if (!screen && make) screen = make(world());
    Show(screen, true);
}

void VLLevelManager::OnCreate() {
    if (engine::SingletonSlot::Claim(Instance, *this)) {
        Show(winEffect, false);
        Show(winCanvas, false);
        Show(loseCanvas, false);
        UpdateProgressBar(1);
        // The bar shows the level's progress from the first frame, not the pose it was made in.
        if (progressBar) progressBar->Play("Progress", 0, progressValue);
    }
    levelIndex = store().GetInt(settingsKey_LevelIndex, 0);
    level = store().GetInt(settingsKey_Level, 1);
}

void VLLevelManager::OnFrame() {
    if (!isGameRunning) return;
    float t = std::min(6.0f * time().deltaTime, 1.0f);
    progressValue = progressValue + (progressTargetValue - progressValue) * t;
    if (progressBar) progressBar->Play("Progress", 0, progressValue);
}

namespace {

// The store holds 32-bit numbers: the last one stays the last instead of turning negative.
int Next(int n) { return n < std::numeric_limits<int>::max() ? n + 1 : n; }

}  // namespace

VLResource::Alongside VLLevelManager::NextLevelKeys() const {
    return {{{settingsKey_LevelIndex, Next(levelIndex)}, {settingsKey_Level, Next(level)}}};
}

void VLLevelManager::StoreNextLevel() {
    auto [index, number] = NextLevelKeys();
    store().SetInts({index, number});
}

void VLLevelManager::NextLevel() {
    if (outcome_ != Outcome::Won) StoreNextLevel();
    world().LoadScene(world().activeSceneName());
}

void VLLevelManager::Won(bool stored) {
    outcome_ = Outcome::Won;
    if (!stored) StoreNextLevel();
    // Sent with the store, not with the win screen: a quit or a kill before the screen shows
    // leaves a level that is won, and its event with it.
    if (EventManager* events = EventManager::_instance.get())
        events->LogLevelFinishEvent(std::to_string(level));
}

void VLLevelManager::RestartLevel() { world().LoadScene(world().activeSceneName()); }

void VLLevelManager::RestartFromScratch() {
    store().SetInts({{settingsKey_LevelIndex, 0}, {settingsKey_Level, 1}});
    world().LoadScene(world().activeSceneName());
}

void VLLevelManager::UpdateProgressBar(float value) {
    // The bar is posed by its normalized time, not played.
    if (progressBar) progressBar->speed = 0;
    // A board built without blocks has nothing left to clear.
    progressTargetValue = progressValueMax > 0 ? 1 - value / progressValueMax : 1;
}

engine::Routine VLLevelManager::UpdateProgressBarComplete() {
    co_await engine::WaitSeconds{0.5};
    if (progressBar) {
        progressBar->speed = 1;
        progressBar->Play("Complete");
    }
}

engine::Routine VLLevelManager::UpdateProgressBarFailed() {
    co_await engine::WaitSeconds{0.5};
    if (progressBar) {
        progressBar->speed = 1;
        progressBar->Play("Failed");
    }
}

engine::Routine VLLevelManager::Win() {
    if (ended_) co_return;
    ended_ = true;
    // A board built without blocks is won without a row that pays for it.
    if (outcome_ == Outcome::Open) Won(false);
    if (VLGameController* controller = VLGameController::Instance.get()) controller->EndPlay();
    co_await engine::WaitSeconds{0.7};
    isGameRunning = false;
    HidePopups();
    Show(winEffect, true);
    ShowScreen(winCanvas, makeWinCanvas);
    if (VLWaterLevel* water = VLWaterLevel::Instance.get()) Show(water->waterBlocker, false);
    StartRoutine(UpdateProgressBarComplete());
    if (VLAudioManager* audio = VLAudioManager::Instance.get()) audio->CallLater("PlayWinSound", 0.1f);
    VLHaptics::Request(world(), engine::HapticKind::Success);
    CallLater("NextLevel", 3.0f);
}

engine::Routine VLLevelManager::Lose() {
    // A second character drowning, or one after the win was stored: the attempt has ended.
    if (outcome_ != Outcome::Open) co_return;
    ended_ = true;
    outcome_ = Outcome::Lost;
    if (VLGameController* controller = VLGameController::Instance.get()) controller->EndPlay();
    co_await engine::WaitSeconds{0.7};
    isGameRunning = false;
    HidePopups();
    ShowScreen(loseCanvas, makeLoseCanvas);
    StartRoutine(UpdateProgressBarFailed());
    if (VLAudioManager* audio = VLAudioManager::Instance.get()) audio->CallLater("PlayLoseSound", 0.1f);
    VLHaptics::Request(world(), engine::HapticKind::Failure);
    if (EventManager* events = EventManager::_instance.get())
        events->LogLevelFailEvent(std::to_string(level));
    CallLater("RestartLevel", 3.0f);
}

void VLLevelManager::HidePopups() {
    for (VLBonus* popup : {streakObject.get(), perfectObject.get()})
        if (popup) popup->Hide();
}

void VLLevelManager::CollectCoins(engine::Vec3 rowPosition, bool isPerfect, bool emptiesTheBoard) {
    engine::Camera* camera = engine::Camera::Main(world());
    engine::Vec3 from = camera ? camera->WorldToScreenPoint(rowPosition) : rowPosition;
    // The row's popups show where it cleared.
    for (VLBonus* popup : {streakObject.get(), perfectObject.get()})
        if (popup) popup->PlaceAt(from);
    const int paid = isPerfect ? Saturating::Product({coinRow, perfectMultiplier, streak})
                               : Saturating::Product({streak, coinRow});
    tally_.rowsCleared += 1;
    tally_.coinsEarned = static_cast<int>(
        std::min<int64_t>(std::numeric_limits<int>::max(), int64_t{tally_.coinsEarned} + paid));
    tally_.perfectRows += isPerfect ? 1 : 0;
    tally_.bestStreak = std::max(tally_.bestStreak, streak);
    VLResource* coins = coinResource.get();
    engine::Vec3 to = coins && coins->resourceObject ? coins->resourceObject->position() : engine::Vec3{};
    // The row that wins pays in the write that stores the next level: a run that ends at any
    // moment after it starts the next level, and no level pays twice. After a loss the
    // emptied board wins nothing.
    const bool wins = emptiesTheBoard && outcome_ == Outcome::Open;
    std::optional<VLResource::Alongside> progress;
    if (wins) progress = NextLevelKeys();
    if (isPerfect) {
        if (perfectObject) perfectObject->SetText("PERFECT!");
        if (coins)
            coins->CollectResource(paid, from, to, Saturating::Product({coinRow, perfectMultiplier}), 50,
                                   0.8f, 1.2f, progress);
    } else if (coins) {
        coins->CollectResource(paid, from, to, coinRow, 50, 0.8f, 1.2f, progress);
    }
    if (wins) Won(coins != nullptr);
    if (VLAudioManager* audio = VLAudioManager::Instance.get()) audio->PlayClearRowSound(streak);
    VLHaptics::Request(world(), engine::HapticKind::Success);
    engine::HapticKind strength = (streak > 2 || isPerfect) ? engine::HapticKind::HeavyImpact
                                  : streak < 2              ? engine::HapticKind::LightImpact
                                                            : engine::HapticKind::MediumImpact;
    VLHaptics::Request(world(), strength);
    if (streak > 1 && streakObject) streakObject->SetText(std::to_string(streak) + "X");
    streak += 1;
}

}  // namespace Velloren
