/*
 * Shows a window of consecutive level numbers on a fixed set of tiles and moves it by keys or
 * dragging. Each frame first follows a change of level, then applies input to `first_`, and
 * refills the tiles last, so several scroll steps in one frame cost a single refill.
 */
#include "game/shell/LevelSelectorView.h"

#include <algorithm>
#include <string>

#include "engine/Input.h"
#include "engine/World.h"
#include "game/flow/VLLevelManager.h"

namespace Velloren {

// The last tile holds the current level: level 30 on 25 tiles starts at 6. With level 10 the
// result would be negative, so it is held at 1.
int LevelSelectorView::FirstShown(int level, int tiles) {
    return std::max(1, level - std::max(tiles, 1) + 1);
}

void LevelSelectorView::OnFrame() {
    VLLevelManager* manager = VLLevelManager::Instance.get();
    const int level = manager ? manager->level : 1;
    const int tiles = static_cast<int>(std::min(levelTiles.size(), levelNumbers.size()));
    if (level != shownLevel_) {
        // Set before any scrolling, since `Scroll` takes its limits from it. A new level also
        // discards the player's scroll position.
        shownLevel_ = level;
        first_ = FirstShown(level, tiles);
    }
    engine::Input& input = world().Get<engine::Input>();
    // Up and Down scroll the open selector; Tab reaches its close button.
    input.ClaimKeyPlay();
    if (input.GetKeyDown(engine::Key::Up)) Scroll(-1);
    if (input.GetKeyDown(engine::Key::Down)) Scroll(1);
    // The open selector's shade takes every press: any drag is a scroll. Up shows later levels.
    if (input.pointerHeld() && dragRowPixels > 0) {
        const float y = input.pointerPosition().y;
        if (!dragging_) dragFrom_ = y;
        dragging_ = true;
        // The origin advances by whole rows, so the remainder carries over: 200 pixels at 76 per
        // row scroll twice and leave 48. The positive row height checked above lets these loops
        // end.
        for (; y - dragFrom_ >= dragRowPixels; dragFrom_ += dragRowPixels) Scroll(1);
        for (; dragFrom_ - y >= dragRowPixels; dragFrom_ -= dragRowPixels) Scroll(-1);
    } else {
        dragging_ = false;
    }
    if (first_ != filledFirst_ || level != filledLevel_) Fill(level);
}

void LevelSelectorView::Scroll(int rows) {
    // At least 1, because it is used as a divisor below.
    const int step = std::max(columns, 1);
    const int tiles = static_cast<int>(std::min(levelTiles.size(), levelNumbers.size()));
    const int latest = FirstShown(shownLevel_, tiles);
    const int earliest = (latest - 1) % step + 1;
    first_ = std::clamp(first_ + rows * step, earliest, latest);
}

void LevelSelectorView::Fill(int level) {
    filledFirst_ = first_;
    filledLevel_ = level;
    const int tiles = static_cast<int>(std::min(levelTiles.size(), levelNumbers.size()));
    const int first = first_;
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
