#include "game/flow/VLLevelSummary.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Time.h"
#include "engine/World.h"
#include "game/flow/VLLevelManager.h"

namespace Velloren {

void VLLevelSummary::OnFrame() {
    const engine::Time& t = time();
    // Shown again after being hidden (or for the first time): the count starts over.
    if (t.frameCount != lastFrame_ + 1) shownAt_ = t.time;
    lastFrame_ = t.frameCount;
    VLLevelManager* level = VLLevelManager::Instance.get();
    if (!level) return;
    const VLLevelManager::Tally& tally = level->tally();
    double share = countUpSeconds > 0 ? std::clamp((t.time - shownAt_) / countUpSeconds, 0.0, 1.0) : 1.0;
    // Eased out: the count slows as it nears the sum.
    share = 1 - (1 - share) * (1 - share);
    const int coins = static_cast<int>(std::floor(share * tally.coinsEarned));
    if (rowsText) rowsText->SetText(std::to_string(tally.rowsCleared));
    if (coinsText) coinsText->SetText(std::to_string(coins));
    if (perfectText) perfectText->SetText(std::to_string(tally.perfectRows));
    if (streakText) streakText->SetText(std::to_string(tally.bestStreak));
}

}  // namespace Velloren
