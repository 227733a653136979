#pragma once

#include <string>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Label.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Velloren {

class VLBonus;
class VLResource;

// Knows which level is played, keeps the player's progress in the store, eases the progress
// bar, and runs the two endings of a level: win (store the next level, reload) and loss
// (reload the same level).
class VLLevelManager : public engine::Component {
public:
    static engine::Ref<VLLevelManager> Instance;

    int levelIndex = 0;
    int level = 1;
    engine::Ref<engine::GameObject> gameCanvas;
    engine::Ref<engine::Label> levelText;
    engine::Ref<engine::Animator> progressBar;
    float progressValue = 0;
    float progressTargetValue = 0;
    float progressValueMax = 1;
    engine::Ref<VLResource> coinResource;
    int coinRow = 5;
    int perfectMultiplier = 2;
    int streak = 1;
    engine::Ref<VLBonus> streakObject;
    engine::Ref<VLBonus> perfectObject;
    engine::Ref<engine::GameObject> winCanvas;
    engine::Ref<engine::GameObject> winEffect;
    engine::Ref<engine::GameObject> loseCanvas;
    bool isGameRunning = false;
    std::string settingsKey_LevelIndex = "LEVELINDEX";
    std::string settingsKey_Level = "LEVEL";

    VLLevelManager();
    void OnCreate() override;
    void OnFrame() override;

    void NextLevel();
    void RestartLevel();
    void RestartFromScratch();
    void SetupProgressBar(float maxValue) { progressValueMax = maxValue; }
    void UpdateProgressBar(float value);
    engine::Routine UpdateProgressBarComplete();
    engine::Routine UpdateProgressBarFailed();
    engine::Routine Win();
    engine::Routine Lose();

    // Pays out one cleared row and moves the streak on.
    void CollectCoins(engine::Vec3 rowPosition, bool isPerfect);
    void ResetStreak() { streak = 1; }

private:
    static void Show(const engine::Ref<engine::GameObject>& object, bool shown);
};

}  // namespace Velloren
