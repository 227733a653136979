/*
 * Lays out, edits and clears the groups of the editor's board directly in the grid's rows. Nearly
 * everything is built on one step that makes a group and attaches the editor's components to it
 * and its blocks; blank rows, level files, resets and splits all go through it. Rows must exist
 * before groups are laid in them, and the layouts number rows from 0, so they expect a grid
 * without rows. Laying and painting leave the shared theme index at the last colour used.
 */
#include "editor/EditorBoard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/EditorBlock.h"
#include "editor/EditorGroup.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/board/LevelFile.h"
#include "game/board/VLGrid.h"
#include "game/pieces/VLBlock.h"
#include "game/pieces/VLBlockGroup.h"
#include "game/themes/VLThemeManager.h"
#include "rules/BoardRules.h"

namespace Velloren {

EditorGroup* EditorBoard::Lay(VLGrid& grid, int color, int width, int row, int column) {
    // The group is drawn as the game draws it: with the theme's colour of the index it is
    // exported with.
    if (VLThemeManager* theme = VLThemeManager::Instance.get()) theme->themeIndex = color;
    // The theme index has to be set by now, since the group takes its picture as it is made.
    VLBlockGroup* group = grid.CreateBlockGroup(color, width, row, column).get();
    if (!group) return nullptr;
    for (auto& b : group->blocks)
        if (b) b->gameObject().AddComponent<EditorBlock>().defaultRow = row;
    auto& e = group->gameObject().AddComponent<EditorGroup>();
    e.fileColor = color;
    return &e;
}

// Wraps after the last colour: row 7 gets 7 and row 8 gets 0, so two rows in succession always
// differ.
int EditorBoard::BlankColor(int row) {
    // Every colour a theme holds has a picture of its own, so neighbouring rows never look alike.
    return row % kColors;
}

// Only adds: whatever the row already holds stays, so callers pass a new or emptied row.
void EditorBoard::LayCells(VLGrid& grid, int row, int columns) {
    for (int c = 0; c < columns; ++c) Lay(grid, BlankColor(row), 1, row, c);
}

void EditorBoard::LayBlank(VLGrid& grid, int rows, int columns) {
    for (int r = 0; r < rows; ++r) {
        grid.rows.emplace_back();
        LayCells(grid, r, columns);
    }
}

void EditorBoard::LayFile(VLGrid& grid, const LevelFile& file) {
    // All rows come first, so entries may name them in any order and a row without entries still
    // exists.
    for (int r = 0; r < file.rowCount; ++r) grid.rows.emplace_back();
    for (const LevelEntry& e : file.entries)
        if (EditorGroup* g = Lay(grid, e.color, e.width, e.row, e.column); g && e.width > 1)
            // A group of several blocks is a merged group: a press picks it.
            for (auto& b : g->group->blocks)
                if (EditorBlock* cell = b ? EditorBlock::Of(*b) : nullptr) cell->selectedBlock = true;
}

void EditorBoard::Clear(VLGrid& grid) {
    for (VLRow& row : grid.rows)
        for (auto& g : row.blockGroups)
            if (g) grid.world().Destroy(g->gameObject());
    // Last, because the rows hold the references through which the groups were found.
    grid.rows.clear();
}

void EditorBoard::ResetRow(VLGrid& grid, int index) {
    if (index < 0 || index >= static_cast<int>(grid.rows.size())) return;
    for (auto& g : grid.rows[index].blockGroups)
        if (g) grid.world().Destroy(g->gameObject());
    // A fresh row drops the references to the destroyed groups before the new cells are filed.
    grid.rows[index] = VLRow();
    LayCells(grid, index, BoardRules::kColumns);
}

void EditorBoard::Erase(VLGrid& grid, VLBlockGroup& group) {
    // Off its row at once: the board is without it from this frame on.
    for (VLRow& row : grid.rows) std::erase(row.blockGroups, engine::Ref<VLBlockGroup>(&group));
    grid.world().Destroy(group.gameObject());
    // Rows at the bottom may vanish here, so a caller that keeps a row count or index must read it
    // again.
    DropEmptyRows(grid);
}

void EditorBoard::Split(VLGrid& grid, VLBlockGroup& group) {
    const EditorGroup* e = EditorGroup::Of(group);
    const int color = e ? e->fileColor : group.colorIndex;
    const int row = group.rowIndex;
    const int column = static_cast<int>(std::nearbyint(group.gameObject().localPosition().x));
    const int width = static_cast<int>(EditorGroup::SkinWidth(group));
    // Everything needed from the group is read before this destroys it. Its row may go too: a
    // group alone on row 6, the last of seven, leaves six rows, and the loop below adds the
    // seventh back for Lay.
    Erase(grid, group);
    while (static_cast<int>(grid.rows.size()) <= row) grid.rows.emplace_back();
    // A group at column 2 with width 3 becomes cells at 2, 3 and 4. Their selectedBlock stays
    // false, so a sweep can collect them again.
    for (int c = column; c < column + width; ++c) Lay(grid, color, 1, row, c);
}

void EditorBoard::Paint(VLBlockGroup& group, int color) {
    // Both colour records are updated before the early return, so the new colour holds even
    // without a theme or a skin to redraw.
    if (EditorGroup* e = EditorGroup::Of(group)) e->fileColor = color;
    group.colorIndex = color;
    VLThemeManager* theme = VLThemeManager::Instance.get();
    if (!theme || !group.blockSkin) return;
    theme->themeIndex = color;
    group.blockSkin->sprite = theme->GetTheme();
}

int EditorBoard::DropEmptyRows(VLGrid& grid) {
    int dropped = 0;
    auto empty = [](const VLRow& row) {
        return std::none_of(row.blockGroups.begin(), row.blockGroups.end(),
                            [](const engine::Ref<VLBlockGroup>& g) { return static_cast<bool>(g); });
    };
    // Stops at the first row from the bottom that has a live group, so gaps higher up keep their
    // place: full, empty, full, empty, empty drops two.
    while (grid.rows.size() > 1 && empty(grid.rows.back())) {
        grid.rows.pop_back();
        ++dropped;
    }
    return dropped;
}

std::vector<engine::Ref<VLBlockGroup>>* EditorBoard::RowGroups(VLGrid& grid, int index) {
    // Lets a group be placed one row below the last. The appended row stays even if the caller
    // files nothing in it, until DropEmptyRows takes it.
    if (index == static_cast<int>(grid.rows.size())) grid.rows.emplace_back();
    if (index < 0 || index >= static_cast<int>(grid.rows.size())) {
        grid.log().Error("editor: no row " + std::to_string(index) + " on the board");
        return nullptr;
    }
    // Points into the row itself, so it must not be used once that row is dropped or the board
    // cleared.
    return &grid.rows[index].blockGroups;
}

}  // namespace Velloren
