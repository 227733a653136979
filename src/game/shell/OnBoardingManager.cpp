#include "game/shell/OnBoardingManager.h"

#include <array>
#include <utility>

#include "engine/SingletonSlot.h"
#include "engine/Waits.h"
#include "engine/World.h"
#include "game/analytics/EventManager.h"
#include "game/board/VLGameController.h"
#include "game/flow/VLLevelManager.h"
#include "game/pieces/VLBlockGroup.h"

namespace Velloren {

engine::Ref<OnBoardingManager> OnBoardingManager::Instance;

namespace {

// Each read goes through the owners' slots afresh, since every level change replaces them.
// Outside the game scene they are empty: every condition reads "not yet".
bool LevelIs(int level) { return VLLevelManager::Instance && VLLevelManager::Instance->level == level; }
bool LevelRunning() { return VLLevelManager::Instance && VLLevelManager::Instance->isGameRunning; }
bool GroupSelected() { return VLGameController::Instance && VLGameController::Instance->_selectedBlockGroup; }
bool NoGroupSelected() {
    return VLGameController::Instance && !VLGameController::Instance->_selectedBlockGroup;
}

void ShowOverlay(const engine::Ref<engine::GameObject>& overlay, bool shown) {
    if (overlay) overlay->SetActive(shown);
}

}  // namespace

OnBoardingManager::OnBoardingManager() {
    BindOperation("StartOnBoarding", [this] { StartOnBoarding(); });
}

void OnBoardingManager::OnCreate() {
    if (engine::SingletonSlot::Claim(Instance, *this)) world().KeepAcrossLoads(gameObject());
}

void OnBoardingManager::OnFirstFrame() {
    // A copy from a reload is on its way out.
    if (Instance.get() != this) return;
    VLLevelManager* levels = VLLevelManager::Instance.get();
    if (!levels) return;
    if (levels->level == 1) {
        StartOnBoarding();
    } else if (levels->level == 2 || levels->level == 3) {
        // Left in the middle of the tutorial: start it again from level 1, with the fresh
        // manager the reloaded scene brings.
        levels->RestartFromScratch();
        world().Destroy(gameObject());
    }
}

void OnBoardingManager::StartOnBoarding() {
    if (running()) return;
    routine_ = StartRoutine(OnBoardingCoroutine());
}

engine::Routine OnBoardingManager::OnBoardingCoroutine() {
    // Levels 1, 2 and 3 teach in turn with part1, part2 and part4 (part3 is never shown).
    using Part = engine::Ref<engine::GameObject> OnBoardingManager::*;
    const std::array<std::pair<int, Part>, 3> lessons = {
        {{1, &OnBoardingManager::part1}, {2, &OnBoardingManager::part2}, {3, &OnBoardingManager::part4}}};
    for (const auto& lesson : lessons) {
        const int level = lesson.first;
        const engine::Ref<engine::GameObject>& part = this->*lesson.second;
        auto levelReached = [level] { return LevelIs(level); };
        auto levelRunning = [] { return LevelRunning(); };
        auto selected = [] { return GroupSelected(); };
        auto released = [] { return NoGroupSelected(); };

        co_await engine::WaitUntil(levelReached);
        co_await engine::WaitUntil(levelRunning);
        co_await engine::WaitSeconds{0.5};
        ShowOverlay(part, true);
        co_await engine::WaitUntil(selected);
        co_await engine::WaitUntil(released);
        ShowOverlay(part, false);
    }
    if (EventManager* events = EventManager::_instance.get()) events->LogOnboardingFinishedEvent();
}

}  // namespace Velloren
