#include "game/board/VLKeyPlay.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "game/board/VLGameController.h"
#include "game/board/VLGrid.h"
#include "game/flow/VLLevelManager.h"
#include "game/pieces/VLBlockGroup.h"
#include "game/shell/RateGame.h"
#include "game/shell/UIManager.h"

namespace Velloren {

namespace {

bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }

// An overlay or the rating prompt covers the board: the keys leave it alone, as presses do.
bool BoardCovered() {
    const UIManager* ui = UIManager::Instance.get();
    const RateGame* rate = RateGame::Instance.get();
    return (ui && (ui->screenIsOpen || Shown(ui->settingsScreen) || Shown(ui->rateUsScreen) ||
                   Shown(ui->levelSelector))) ||
           (rate && Shown(rate->rateAppCanvas));
}

bool Focusable(const VLBlockGroup* g) { return g && !g->markedForRemove; }

// The focusable group of `row` whose leftmost column is nearest to `column` (the left one of
// two as near); none in a row without one.
VLBlockGroup* NearestInRow(const VLRow& row, int column) {
    VLBlockGroup* best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    for (auto& ref : row.blockGroups) {
        VLBlockGroup* g = ref.get();
        if (!Focusable(g)) continue;
        int distance = std::abs(VLKeyPlay::ColumnOf(*g) - column);
        if (distance < bestDistance ||
            (distance == bestDistance && VLKeyPlay::ColumnOf(*g) < VLKeyPlay::ColumnOf(*best))) {
            best = g;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

int VLKeyPlay::ColumnOf(const VLBlockGroup& group) {
    return static_cast<int>(std::lround(group.gameObject().localPosition().x));
}

bool VLKeyPlay::grabbed() const {
    const VLGameController* controller = VLGameController::Instance.get();
    return grabbed_ && focus_ && controller && controller->_selectedBlockGroup == focus_;
}

void VLKeyPlay::OnFrame() {
    VLGameController* controller = VLGameController::Instance.get();
    engine::Input& input = world().Get<engine::Input>();
    // A press of the pointer on another group, a resolution that ended or a level that ended
    // take the group from the keys.
    if (grabbed_ && !grabbed()) {
        grabbed_ = false;
        pendingSlides_ = 0;
        pendingRelease_ = false;
    }
    if (focus_ && !Focusable(focus_.get())) focus_ = nullptr;
    if (!focus_ && hadFocus_) Refocus();

    const VLLevelManager* level = VLLevelManager::Instance.get();
    // A control with the key focus (Tab went to the buttons) has the keys until it lets go.
    const engine::UI* ui = world().Find<engine::UI>();
    const bool controlFocused = ui && ui->keyFocus();
    const bool uncovered = controller && controller->enabled() && !BoardCovered();
    const bool playing = uncovered && controller->played && level && level->isGameRunning && !controlFocused;
    // The arrows and Return are the board's while it shows, so the interface's focus waits
    // for Tab.
    if (uncovered && !controlFocused) input.ClaimKeyPlay();
    if (playing && grabbed_) {
        HandleHeld();
    } else if (playing) {
        int dx = 0, dy = 0;
        if (input.GetKeyDown(engine::Key::Left) || input.GetKeyDown(engine::Key::A)) dx = -1;
        if (input.GetKeyDown(engine::Key::Right) || input.GetKeyDown(engine::Key::D)) dx = 1;
        if (input.GetKeyDown(engine::Key::Up) || input.GetKeyDown(engine::Key::W)) dy = -1;
        if (input.GetKeyDown(engine::Key::Down) || input.GetKeyDown(engine::Key::S)) dy = 1;
        if (dx || dy) MoveFocus(dx, dy);
        const bool grab = input.GetKeyDown(engine::Key::Space) || input.GetKeyDown(engine::Key::Return);
        if (grab && focus_ && !controller->finishingAMove) {
            controller->SelectBlockGroup(focus_);
            grabbed_ = controller->_selectedBlockGroup == focus_;
        }
    }
    if (grabbed_) input.ClaimEscape();
    if (focus_) {
        lastRow_ = focus_->rowIndex;
        lastColumn_ = ColumnOf(*focus_);
    }
    PlaceMarker();
}

void VLKeyPlay::HandleHeld() {
    VLGameController& controller = *VLGameController::Instance;
    engine::Input& input = world().Get<engine::Input>();
    if (input.GetKeyDown(engine::Key::Escape)) {
        pendingSlides_ = 0;
        pendingRelease_ = false;
        grabbed_ = false;
        controller.LetGo();
        return;
    }
    if (input.GetKeyDown(engine::Key::Left) || input.GetKeyDown(engine::Key::A)) --pendingSlides_;
    if (input.GetKeyDown(engine::Key::Right) || input.GetKeyDown(engine::Key::D)) ++pendingSlides_;
    if (input.GetKeyDown(engine::Key::Space) || input.GetKeyDown(engine::Key::Return)) pendingRelease_ = true;
    // A key pressed while the group still slides waits for it: a drag slides one column at a
    // time, and so do the keys.
    if (focus_->isMoving) return;
    if (pendingSlides_ != 0) {
        bool right = pendingSlides_ > 0;
        pendingSlides_ += right ? -1 : 1;
        // A slide refused (an edge, a block in the way) refuses the rest of that way too.
        if (!controller.SlideSelected(right)) pendingSlides_ = 0;
        return;
    }
    if (pendingRelease_) {
        pendingRelease_ = false;
        grabbed_ = false;
        controller.ReleaseSelected();
    }
}

void VLKeyPlay::MoveFocus(int dx, int dy) {
    VLGrid* grid = VLGrid::Instance.get();
    if (!grid) return;
    const int rows = static_cast<int>(grid->rows.size());
    if (!focus_) {
        // The first key only shows the focus: on the top row's leftmost group.
        for (int r = 0; r < rows && !focus_; ++r) focus_ = NearestInRow(grid->rows[r], 0);
        hadFocus_ = focus_ != nullptr;
        return;
    }
    const int row = focus_->rowIndex;
    const int column = ColumnOf(*focus_);
    if (dx != 0 && row >= 0 && row < rows) {
        VLBlockGroup* best = nullptr;
        for (auto& ref : grid->rows[row].blockGroups) {
            VLBlockGroup* g = ref.get();
            if (!Focusable(g) || (VLKeyPlay::ColumnOf(*g) - column) * dx <= 0) continue;
            if (!best ||
                std::abs(VLKeyPlay::ColumnOf(*g) - column) < std::abs(VLKeyPlay::ColumnOf(*best) - column))
                best = g;
        }
        if (best) focus_ = best;
    }
    if (dy != 0)
        for (int r = row + dy; r >= 0 && r < rows; r += dy)
            if (VLBlockGroup* g = NearestInRow(grid->rows[r], column)) {
                focus_ = g;
                break;
            }
}

void VLKeyPlay::Refocus() {
    VLGrid* grid = VLGrid::Instance.get();
    if (!grid) return;
    const int rows = static_cast<int>(grid->rows.size());
    // The row it was in first, then rows ever farther from it, the lower one first.
    for (int d = 0; d < rows && !focus_; ++d)
        for (int r : {lastRow_ + d, lastRow_ - d})
            if (r >= 0 && r < rows && !focus_) focus_ = NearestInRow(grid->rows[r], lastColumn_);
}

void VLKeyPlay::PlaceMarker() {
    engine::SpriteRenderer* drawer = marker.get();
    if (!drawer) return;
    // One focus is drawn at a time: a control's ring while a control has it.
    const engine::UI* ui = world().Find<engine::UI>();
    drawer->SetEnabled(focus_ != nullptr && !(ui && ui->keyFocus()));
    if (!focus_) return;
    engine::GameObject& object = drawer->gameObject();
    engine::GameObject& group = focus_->gameObject();
    if (object.parent() != group.parent()) object.SetParent(group.parent(), false);
    // A ring a little larger than the group, thicker while it is held.
    const float margin = grabbed() ? 0.18f : 0.1f;
    object.SetLocalPosition(group.localPosition() + engine::Vec3{-0.5f - margin, 0, 0});
    drawer->size = {static_cast<float>(focus_->blocks.size()) + 2 * margin, 1 + 2 * margin};
}

}  // namespace Velloren
