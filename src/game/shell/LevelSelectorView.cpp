#include "game/shell/LevelSelectorView.h"

#include <algorithm>
#include <string>

#include "game/flow/VLLevelManager.h"

namespace Velloren {

int LevelSelectorView::FirstShown(int level, int tiles) {
    return std::max(1, level - std::max(tiles, 1) + 1);
}

void LevelSelectorView::OnFrame() {
    VLLevelManager* manager = VLLevelManager::Instance.get();
    const int level = manager ? manager->level : 1;
    if (level != shownLevel_) Fill(level);
}

void LevelSelectorView::Fill(int level) {
    shownLevel_ = level;
    const int tiles = static_cast<int>(std::min(levelTiles.size(), levelNumbers.size()));
    const int first = FirstShown(level, tiles);
    for (int i = 0; i < tiles; ++i) {
        const int number = first + i;
        engine::Image* tile = levelTiles[static_cast<size_t>(i)].get();
        engine::Label* label = levelNumbers[static_cast<size_t>(i)].get();
        const bool locked = number > level;
        if (tile) tile->color = number == level ? currentColor : locked ? lockedColor : reachedColor;
        if (label) {
            label->SetText(locked ? std::to_string(number) : "<b>" + std::to_string(number) + "</b>");
            label->color = locked ? engine::Color{1, 1, 1, 0.35f} : engine::Color{1, 1, 1, 1};
        }
    }
    // The number never wraps away from its words.
    if (caption) caption->SetText("You have reached level\u00A0" + std::to_string(level));
}

}  // namespace Velloren
