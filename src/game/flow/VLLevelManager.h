#pragma once

#include <functional>
#include <string>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Label.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/coins/VLResource.h"

namespace Velloren {

class VLBonus;

// Knows which level is played, keeps the player's progress in the store, eases the progress
// bar, and runs the two endings of a level: win (the next level stored the moment the board
// is won, the reload 3 s later) and loss (reload the same level). An attempt ends once: the
// first ending decides, and a second (another character drowning, a board emptied after a
// loss) runs nothing.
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
    // The end screens, none until first shown: an attempt shows one of them at most, and
    // building both at every level start cost a good part of the start. The makers build one
    // hidden; the manager shows it.
    engine::Ref<engine::GameObject> winCanvas;
    engine::Ref<engine::GameObject> winEffect;
    engine::Ref<engine::GameObject> loseCanvas;
    using ScreenMaker = std::function<engine::Ref<engine::GameObject>(engine::World&)>;
    ScreenMaker makeWinCanvas;
    ScreenMaker makeLoseCanvas;
    bool isGameRunning = false;
    std::string settingsKey_LevelIndex = "LEVELINDEX";
    std::string settingsKey_Level = "LEVEL";

    VLLevelManager();
    void OnCreate() override;
    void OnFrame() override;

    // Stores the next level, unless this attempt's win stored it already, and reloads.
    void NextLevel();
    void RestartLevel();
    void RestartFromScratch();
    void SetupProgressBar(float maxValue) { progressValueMax = maxValue; }
    void UpdateProgressBar(float value);
    engine::Routine UpdateProgressBarComplete();
    engine::Routine UpdateProgressBarFailed();
    engine::Routine Win();
    engine::Routine Lose();

    // Pays out one cleared row and moves the streak on. A row that `emptiesTheBoard` wins the
    // level: its pay and the next level are stored in one write, and the level is complete.
    void CollectCoins(engine::Vec3 rowPosition, bool isPerfect, bool emptiesTheBoard = false);
    void ResetStreak() { streak = 1; }

    // What this attempt has given so far, for the end screens.
    struct Tally {
        int rowsCleared = 0;
        int coinsEarned = 0;
        int perfectRows = 0;
        int bestStreak = 0;
    };
    const Tally& tally() const { return tally_; }

private:
    enum class Outcome { Open, Won, Lost };

    static void Show(const engine::Ref<engine::GameObject>& object, bool shown);
    // Makes the end screen first if it is not there yet.
    void ShowScreen(engine::Ref<engine::GameObject>& screen, const ScreenMaker& make);
    // The keys a win stores: the next file and the next number.
    VLResource::Alongside NextLevelKeys() const;
    void StoreNextLevel();
    // The attempt is won: the next level stored (unless `stored` with a pay already) and the
    // complete event sent.
    void Won(bool stored);

    // The popups go before an end screen shows: nothing of the play covers its text.
    void HidePopups();

    Tally tally_;
    Outcome outcome_ = Outcome::Open;
    // The win or the loss sequence has begun.
    bool ended_ = false;
};

}  // namespace Velloren
