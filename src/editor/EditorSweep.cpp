/*
 * Turns the groups collected by a sweep into one group when the sweep is released.
 * SetSelectedAsGroup first drops dead references and treats an empty list or a lone one-block
 * group as a plain click. Otherwise FillGaps completes the run or refuses it, the blocks move
 * under the first collected group, the emptied groups are destroyed, and SetGroupSkin anchors and
 * sizes the result. All these paths finish in EndSweep, which empties the list and sets the row
 * back to -1.
 */
#include "editor/EditorSweep.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "editor/EditorBlock.h"
#include "editor/EditorController.h"
#include "editor/EditorGroup.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "game/board/VLGameController.h"
#include "game/board/VLGrid.h"
#include "game/pieces/VLBlock.h"
#include "game/pieces/VLBlockGroup.h"

namespace Velloren {

namespace {

// The board column of a block: its group's column plus its place in the group.
int BlockColumn(const VLBlockGroup& group, const VLBlock& block) {
    // Rounded before the cast, which would cut a position of 2.9999 down to column 2 instead of 3.
    return static_cast<int>(
        std::nearbyint(group.gameObject().localPosition().x + block.gameObject().localPosition().x));
}

}  // namespace

void EditorSweep::LeavePlain(VLBlockGroup& cell) {
    // A cell picked by its click keeps its red outline.
    if (editor_.selectedGroup.get() != &cell) cell.Deselect();
    // The reverse of SetGroupSkin, which sets this flag on the blocks of a merged group.
    for (auto& b : cell.blocks)
        if (EditorBlock* e = b ? EditorBlock::Of(*b) : nullptr) e->selectedBlock = false;
}

void EditorSweep::EndSweep() {
    currentBlockGroups.clear();
    currentRow = -1;
}

void EditorSweep::SetSelectedAsGroup() {
    engine::Log& log = editor_.log();
    log.Info("currentBlockGroups.Count " + std::to_string(currentBlockGroups.size()));
    if (!currentBlockGroups.empty() && currentBlockGroups[0])
        log.Info("currentBlockGroups[0].blocks.Count " +
                 std::to_string(currentBlockGroups[0]->blocks.size()));
    // A group destroyed since it was collected leaves a null reference. With those gone, the code
    // below can dereference the entries, and index 0 is the first live group.
    std::erase_if(currentBlockGroups, [](const engine::Ref<VLBlockGroup>& g) { return !g; });

    // Nothing collected, or a single cell pressed and released: nothing to merge.
    if (currentBlockGroups.empty() ||
        (currentBlockGroups.size() == 1 && currentBlockGroups[0]->blocks.size() == 1)) {
        VLBlockGroup* cell = currentBlockGroups.empty() ? nullptr : currentBlockGroups[0].get();
        if (!cell)
            if (VLGameController* controller = VLGameController::Instance.get())
                cell = controller->_selectedBlockGroup.get();
        if (cell) LeavePlain(*cell);
        return EndSweep();
    }
    if (!FillGaps()) {
        // The list may also hold groups that FillGaps added before it refused, and they are reset
        // with the rest.
        for (auto& g : currentBlockGroups)
            if (g) LeavePlain(*g);
        return EndSweep();
    }

    VLBlockGroup& first = *currentBlockGroups[0];
    for (auto& ref : currentBlockGroups) {
        VLBlockGroup* g = ref.get();
        // A copy: blocks leave this list while it is walked.
        std::vector<engine::Ref<VLBlock>> blocks = g->blocks;
        for (auto& b : blocks) {
            // On the first group's own turn its blocks are all found in the list and skipped, so
            // it does not take itself apart.
            if (!b || std::find(first.blocks.begin(), first.blocks.end(), b) != first.blocks.end()) continue;
            b->gameObject().SetParent(&first.gameObject());
            b->blockGroup = first;
            first.blocks.push_back(b);
            std::erase(g->blocks, b);
        }
    }
    // The joined groups leave their row at once, not when their objects go at the frame's
    // end: the board never shows a state between the sweep and its merge.
    VLGrid* grid = VLGrid::Instance.get();
    // Starts at 1 because the group at 0 now owns the blocks and must survive.
    for (size_t i = 1; i < currentBlockGroups.size(); ++i)
        if (VLBlockGroup* g = currentBlockGroups[i].get()) {
            if (grid && g->rowIndex >= 0 && g->rowIndex < static_cast<int>(grid->rows.size()))
                std::erase(grid->rows[g->rowIndex].blockGroups, currentBlockGroups[i]);
            editor_.world().Destroy(g->gameObject());
        }
    SetGroupSkin();
}

bool EditorSweep::FillGaps() {
    VLGrid* grid = VLGrid::Instance.get();
    if (!grid || currentRow < 0 || currentRow >= static_cast<int>(grid->rows.size())) return false;
    // Column -> how many swept blocks stand there.
    auto covered = [&] {
        std::map<int, int> at;
        for (auto& g : currentBlockGroups)
            for (auto& b : g->blocks)
                if (b) at[BlockColumn(*g, *b)] += 1;
        return at;
    };
    std::map<int, int> at = covered();
    // The map is sorted by column, so its two ends bound the run: blocks at 2, 3 and 5 give 2 to
    // 5, with column 4 as the gap to fill.
    const int from = at.begin()->first, to = at.rbegin()->first;
    for (int c = from; c <= to; ++c) {
        // Two blocks on one column would lie on top of each other once merged. A group listed
        // twice is counted twice and refused here as well.
        if (at[c] > 1) {
            editor_.Report("editor: swept groups of row " + std::to_string(currentRow) +
                               " overlap at column " + std::to_string(c) + "; nothing merged",
                           true);
            return false;
        }
        if (at[c] == 1) continue;
        VLBlockGroup* between = nullptr;
        for (auto& ref : grid->rows[currentRow].blockGroups) {
            VLBlockGroup* g = ref.get();
            if (!g || g->rowIndex != currentRow) continue;
            float x = g->gameObject().localPosition().x;
            // A group at column 4 with width 2 covers columns 4 to 4 + 2 - 1 = 5.
            if (x <= static_cast<float>(c) && static_cast<float>(c) <= x + EditorGroup::SkinWidth(*g) - 1)
                between = g;
        }
        // Only a group without a selected block may be pulled in; a merged group the pointer
        // skipped stops the merge instead of being swallowed.
        bool plain = between && std::none_of(between->blocks.begin(), between->blocks.end(),
                                             [](const engine::Ref<VLBlock>& b) {
                                                 return b && EditorBlock::Selected(*b);
                                             });
        if (!plain) {
            editor_.Report("editor: the cells swept in row " + std::to_string(currentRow) +
                               " do not make one run (column " + std::to_string(c) +
                               (between ? " holds a merged group" : " is empty") + "); nothing merged",
                           true);
            return false;
        }
        if (EditorGroup* e = EditorGroup::Of(*between)) e->RecordPlace();
        currentBlockGroups.emplace_back(between);
        // Counted again because the added group may be wider than one cell: its further columns
        // then read as covered, and it is not added a second time.
        at = covered();
    }
    return true;
}

void EditorSweep::SetGroupSkin() {
    if (currentBlockGroups.empty() || !currentBlockGroups[0]) return EndSweep();
    VLBlockGroup& group = *currentBlockGroups[0];
    VLBlock* leftmost = nullptr;
    for (auto& b : group.blocks)
        if (b && (!leftmost || b->gameObject().position().x < leftmost->gameObject().position().x))
            leftmost = b.get();
    for (auto& g : currentBlockGroups)
        if (g) g->Deselect();
    if (!leftmost) return EndSweep();

    // The group is anchored at its leftmost block whichever way the sweep went, so its place
    // is the column a designer sees; its blocks keep their places on screen.
    engine::GameObject& self = group.gameObject();
    // Example: a sweep from column 5 left to 3 has blocks at local 0, -1 and -2, so shift is -2.
    // The group moves from 5 to 3 and the blocks become 2, 1 and 0, which leaves their columns at
    // 5, 4 and 3.
    float shift = std::nearbyint(leftmost->gameObject().localPosition().x);
    engine::Vec3 p = self.localPosition();
    self.SetLocalPosition({std::nearbyint(p.x + shift), std::nearbyint(p.y), 0});
    for (auto& b : group.blocks) {
        if (!b) continue;
        engine::GameObject& o = b->gameObject();
        o.SetLocalPosition({std::nearbyint(o.localPosition().x - shift), 0, 0});
        // Any block of a merged group picks it.
        if (EditorBlock* e = EditorBlock::Of(*b)) e->selectedBlock = true;
    }
    // FillGaps let through one block per column, so the block count is also the width in cells.
    float n = static_cast<float>(group.blocks.size());
    for (engine::SpriteRenderer* drawer : {group.blockOutline.get(), group.blockSkin.get()}) {
        if (!drawer) continue;
        engine::GameObject& o = drawer->gameObject();
        // The anchor block is at local 0, so -0.5 is half a cell to its left.
        o.SetLocalPosition({-0.5f, o.localPosition().y, 0});
        drawer->size = {n, 1};
    }
    group.colIndex = static_cast<int>(self.localPosition().x);
    // Written directly, since RecordPlace would keep a place recorded before the anchor moved.
    if (EditorGroup* e = EditorGroup::Of(group))
        e->committedPlace = {self.localPosition().x, self.localPosition().y};
    EndSweep();
}

}  // namespace Velloren
