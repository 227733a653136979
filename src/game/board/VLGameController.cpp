/*
 * Carries a player's move from drag to settled board. While a group is held, OnFrame runs the drag
 * step, which slides it column by column; on release a routine floats groups up, deletes full rows
 * and repeats until a round deletes nothing. finishingAMove is the lock between the two: the
 * routine sets it at its start and clears it at its end, and selecting, sliding, releasing and
 * letting go are refused meanwhile. The grid's row lists say which groups a row holds, so a group
 * that changes row must be refiled in them. After a wait the grid is fetched again, since it may
 * be gone.
 */
#include "game/board/VLGameController.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SingletonSlot.h"
#include "engine/Waits.h"
#include "engine/World.h"
#include "game/board/VLGrid.h"
#include "game/flow/VLLevelManager.h"
#include "game/hazard/VLWaterLevel.h"
#include "game/pieces/VLBlock.h"
#include "game/pieces/VLBlockGroup.h"
#include "game/shell/VLSettings.h"
#include "rules/BoardRules.h"
#include "rules/HazardLayout.h"

namespace Velloren {

engine::Ref<VLGameController> VLGameController::Instance;

namespace {

// The drag pulls the group until its leftmost block is within this share of the screen
// width of the pointer.
constexpr float kDragThreshold = 0.05f;

// Files the group under its current rowIndex, which must already be the new row, and takes it out
// of the list of `fromRow`. It is appended before the first match is erased, so if both rows are
// the same it only moves to the end of the list. Rows outside the grid are passed over.
void Refile(VLGrid& grid, const engine::Ref<VLBlockGroup>& group, int fromRow) {
    int to = group->rowIndex;
    if (to >= 0 && to < static_cast<int>(grid.rows.size())) grid.rows[to].blockGroups.push_back(group);
    if (fromRow >= 0 && fromRow < static_cast<int>(grid.rows.size())) {
        auto& list = grid.rows[fromRow].blockGroups;
        auto it = std::find(list.begin(), list.end(), group);
        if (it != list.end()) list.erase(it);
    }
}

// Whether clearing row `index` leaves a built board without a group: the clear that wins.
bool OnlyPopulatedRow(const VLGrid& grid, int index) {
    if (!grid.boardBuilt()) return false;
    for (int r = 0; r < static_cast<int>(grid.rows.size()); ++r)
        if (r != index && grid.rows[r].FirstGroup()) return false;
    return true;
}

// Counts the blocks of the whole world, the same measure VLGrid::CreateGridFromJson stores in
// progressValueMax.
float ActiveBlockCount(engine::World& world) {
    return static_cast<float>(world.FindComponents<VLBlock>().size());
}

}  // namespace

void VLGameController::OnCreate() {
    world().time().targetFrameRate = BoardRules::kFramesPerSecond;
    engine::SingletonSlot::Claim(Instance, *this);
}

void VLGameController::OnFrame() {
    if (finishingAMove || !_selectedBlockGroup) return;
    DragStep();
}

void VLGameController::DragStep() {
    engine::Input& input = world().Get<engine::Input>();
    if (input.pointerReleasedThisFrame() && played) ReleaseSelected();
    if (input.pointerHeld() && played && _selectedBlockGroup) {
        engine::Camera* camera = engine::Camera::Main(world());
        float width = static_cast<float>(world().screen().width);
        if (!camera || width <= 0) return;
        engine::GameObject& group = _selectedBlockGroup->gameObject();
        float pointerX = input.pointerPosition().x;
        float groupX = camera->WorldToScreenPoint(group.position()).x;
        // The gap is measured in screen pixels as a share of the width. On a screen 1000 wide with
        // columns of 100, a group at 300 and a pointer at 360 are 0.06 apart, so a slide is
        // considered; it would leave a gap of 40 instead of 60, so it goes ahead. At 400 the share
        // is 0.04 and the group rests.
        if (std::abs(pointerX - groupX) / width > kDragThreshold) {
            bool right = pointerX > groupX;
            // Only a slide that brings the leftmost block nearer to the pointer: with the
            // pointer held about half a column away, each slide would otherwise overshoot
            // and call for the slide back, for as long as the pointer is held.
            engine::Vec3 slid = group.localPosition() + engine::Vec3{right ? 1.0f : -1.0f, 0, 0};
            // The step is one column in the parent's space, so it goes through the parent's
            // transform before it is projected. Without a parent, local and world positions are
            // the same.
            engine::Vec3 slidWorld = group.parent() ? group.parent()->TransformPoint(slid) : slid;
            float slidX = camera->WorldToScreenPoint(slidWorld).x;
            if (std::abs(pointerX - slidX) < std::abs(pointerX - groupX)) SlideSelected(right);
        }
    }
}

bool VLGameController::SlideSelected(bool right) {
    if (finishingAMove || !played || !_selectedBlockGroup) return false;
    bool moved = right ? _selectedBlockGroup->MoveRight() : _selectedBlockGroup->MoveLeft();
    // Only a slide that started counts as a move; a refused one leaves the flag alone.
    // SelectBlockGroup clears it for the next group.
    if (moved) performedAMove = true;
    return moved;
}

void VLGameController::ReleaseSelected() {
    if (finishingAMove || !played || !_selectedBlockGroup) return;
    _selectedBlockGroup->Deselect();
    // Resolution runs even for a group that never slid, but only a real move resets the streak and
    // raises the water. LetGo is the way to put a group down without resolving.
    StartRoutine(HandleMoveCoroutine());
    if (performedAMove) {
        if (VLLevelManager* level = VLLevelManager::Instance.get()) level->streak = 1;
        if (VLWaterLevel* water = VLWaterLevel::Instance.get())
            water->ChangeWaterLevel(HazardLayout::kRisePerMove);
    }
}

void VLGameController::LetGo() {
    if (finishingAMove || !_selectedBlockGroup) return;
    // A group that has slid changed the board, which only a resolution settles.
    if (performedAMove) {
        ReleaseSelected();
        return;
    }
    _selectedBlockGroup->Deselect();
    _selectedBlockGroup = nullptr;
}

void VLGameController::SelectBlockGroup(engine::Ref<VLBlockGroup> blockGroup) {
    // A disabled controller belongs to a level that has ended.
    if (finishingAMove || !enabled()) return;
    // A null group is accepted and leaves nothing selected.
    _selectedBlockGroup = blockGroup;
    performedAMove = false;
    if (!blockGroup) return;
    if (blockGroup->blockOutline) blockGroup->blockOutline->SetEnabled(true);
    blockGroup->PlayState("BlockSelect");
}

void VLGameController::EndPlay() {
    // From here on SelectBlockGroup refuses new groups, as it tests enabled().
    SetEnabled(false);
    // A resolution under way has hidden the outline already and lets go of the group at its end.
    if (finishingAMove) return;
    if (_selectedBlockGroup) _selectedBlockGroup->Deselect();
    _selectedBlockGroup = nullptr;
}

// Settles the board after a release: first the dragged group alone, then all groups together in
// rounds of floating and deleting. It holds finishingAMove throughout, so no other input changes
// the row lists between its waits.
engine::Routine VLGameController::HandleMoveCoroutine() {
    finishingAMove = true;
    engine::Ref<VLBlockGroup> group = _selectedBlockGroup;
    auto groupAtRest = [group] { return !group || !group->isMoving; };
    co_await engine::WaitUntil(groupAtRest);

    // The dragged group floats first, one row at a time, filed in each row as it arrives.
    while (group && group->CanMoveUp()) {
        VLGrid* grid = VLGrid::Instance.get();
        if (!grid) break;
        // Read before MoveUp, because Refile needs the row whose list still holds the group.
        int oldRow = group->rowIndex;
        group->MoveUp();
        co_await engine::WaitUntil(groupAtRest);
        grid = VLGrid::Instance.get();
        if (!group || !grid) break;
        Refile(*grid, group, oldRow);
        int newRow = group->rowIndex;
        // Filling a row ends the dragged group's own climb. The row is deleted at once, and the
        // rounds below settle the rest.
        if (grid->ShouldDeleteRow(newRow)) {
            auto deletion = StartRoutine(DeleteRowCoroutine(newRow));
            co_await deletion;
            break;
        }
    }

    log().Info("Handling grid after last move");
    auto allStill = [] { return !VLGrid::Instance || VLGrid::Instance->AllGroupsAreStill(); };
    for (;;) {
        log().Info("Moving pieces up..");
        bool passMoved;
        // One pass starts a one-row move for each group that can rise, then waits until all stand
        // still. Passes repeat until none starts a move. Groups are refiled here before their
        // motion ends, so the full-row test in the same pass already counts them in their new row.
        do {
            passMoved = false;
            VLGrid* grid = VLGrid::Instance.get();
            if (!grid) break;
            for (size_t r = 0; r < grid->rows.size(); ++r) {
                // A copy: groups move between the live lists while it is walked.
                std::vector<engine::Ref<VLBlockGroup>> copy = grid->rows[r].blockGroups;
                for (auto& g : copy) {
                    if (!g || g->markedForRemove || !g->CanMoveUp()) continue;
                    passMoved = true;
                    log().Info("Can move up");
                    int remembered = g->rowIndex;
                    g->MoveUp();
                    Refile(*grid, g, remembered);
                    // The group that completes a row is marked, and the test above then keeps it
                    // there in later passes until the row is deleted.
                    if (grid->ShouldDeleteRow(g->rowIndex)) g->markedForRemove = true;
                }
            }
            co_await engine::WaitUntil(allStill);
        } while (passMoved);

        log().Info("Finished moving..");
        log().Info("Checking to delete rows");
        bool boardChanged = false;
        // A deletion shifts the following rows down by one index, so the row after a deleted one
        // is not tested in this round. If rows 2 and 3 are both full, deleting 2 moves 3 into its
        // place while `i` goes on to 3; boardChanged then forces another round, which finds it.
        for (int i = 0; VLGrid::Instance && i < static_cast<int>(VLGrid::Instance->rows.size()); ++i) {
            if (VLGrid::Instance->ShouldDeleteRow(i)) {
                boardChanged = true;
                auto deletion = StartRoutine(DeleteRowCoroutine(i));
                co_await deletion;
            }
        }
        log().Info("Finished deleting..");
        if (!boardChanged) break;
    }
    finishingAMove = false;
    // The selection is kept until now, so it is released only once the board has settled.
    _selectedBlockGroup = nullptr;
}

// Clears one full row: explosion, wait, reward, removal, shift, wait, then progress and win check.
// Callers await it, so two rows are never cleared at the same time by the move routine.
engine::Routine VLGameController::DeleteRowCoroutine(int index) {
    log().Info("Deleting Row..");
    ExplodeRow(index);
    co_await engine::WaitSeconds{BoardRules::kExplodeSeconds};

    VLGrid* grid = VLGrid::Instance.get();
    if (!grid || index >= static_cast<int>(grid->rows.size())) co_return;
    VLBlockGroup* first = grid->rows[index].FirstGroup();
    // Position, colour match and the reward are taken before DeleteRow empties the list.
    // Afterwards the position would fall back to the origin, and IsSameColor would be true for
    // lack of blocks.
    engine::Vec3 position = first ? first->gameObject().position() : engine::Vec3{};
    bool isPerfect = grid->IsSameColor(index);
    if (VLLevelManager* level = VLLevelManager::Instance.get())
        level->CollectCoins(position, isPerfect, OnlyPopulatedRow(*grid, index));
    DeleteRow(index);
    log().Info("Shifting up");
    // The rows after the deleted one close the gap: with index 2, row 3 becomes row 2 and row 4
    // becomes row 3.
    ShiftUp(index + 1);
    co_await engine::WaitSeconds{BoardRules::kShiftSeconds};

    if (VLLevelManager* level = VLLevelManager::Instance.get())
        level->UpdateProgressBar(ActiveBlockCount(world()));
    CheckWin();
}

void VLGameController::ExplodeRow(int index) {
    VLGrid* grid = VLGrid::Instance.get();
    if (!grid || index < 0 || index >= static_cast<int>(grid->rows.size())) return;
    for (auto& g : grid->rows[index].blockGroups) {
        if (!g) continue;
        g->PlayState("BlockExplode");
        if (engine::GameObject* effect = g->explodeEffect.get()) {
            // Reduced motion clears the row without its burst.
            if (VLSettings::IsOn(store(), VLSettings::Setting::ReducedMotion)) {
                world().Destroy(*effect);
                continue;
            }
            effect->SetActive(true);
            // Stretched to one unit per block, so the burst covers the whole group.
            effect->SetLocalScale({static_cast<float>(g->blocks.size()), 1, 1});
            world().Destroy(*effect, 1.0f);
        }
    }
}

void VLGameController::DeleteRow(int index) {
    VLGrid* grid = VLGrid::Instance.get();
    if (!grid || index < 0 || index >= static_cast<int>(grid->rows.size())) return;
    for (auto& g : grid->rows[index].blockGroups) {
        if (!g) continue;
        // The effect leaves the group so it can play out after the group is gone.
        if (engine::GameObject* effect = g->explodeEffect.get()) effect->SetParent(g->gameObject().parent());
        world().Destroy(g->gameObject());
    }
    // The list must be empty before ShiftUp appends the next row's groups to it.
    grid->rows[index].blockGroups.clear();
}

void VLGameController::ShiftUp(int startingIndex) {
    VLGrid* grid = VLGrid::Instance.get();
    if (!grid) return;
    // Ascending order matters: each row is emptied before the next one's groups are appended to
    // it. The start is at least 1, because row 0 has no row before it to move into.
    for (int r = std::max(startingIndex, 1); r < static_cast<int>(grid->rows.size()); ++r) {
        for (auto& g : grid->rows[r].blockGroups) {
            if (!g) continue;
            g->ShiftUp();
            grid->rows[r - 1].blockGroups.push_back(g);
        }
        grid->rows[r].blockGroups.clear();
    }
}

// Tests the lists rather than the scene's objects, so a row counts as empty as soon as DeleteRow
// has cleared it.
bool VLGameController::CheckWin() {
    VLGrid* grid = VLGrid::Instance.get();
    // A board that was never built is empty without having been played.
    if (!grid || !grid->boardBuilt()) return false;
    for (auto& row : grid->rows)
        if (row.FirstGroup()) return false;
    if (!gameIsWon) {
        // Set before the win routine starts, so later calls still return true without starting it
        // again.
        gameIsWon = true;
        if (VLLevelManager* level = VLLevelManager::Instance.get()) StartRoutine(level->Win());
    }
    return true;
}

}  // namespace Velloren
