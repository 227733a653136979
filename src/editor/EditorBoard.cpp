#include "editor/EditorBoard.h"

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
    VLBlockGroup* group = grid.CreateBlockGroup(color, width, row, column).get();
    if (!group) return nullptr;
    for (auto& b : group->blocks)
        if (b) b->gameObject().AddComponent<EditorBlock>().defaultRow = row;
    return &group->gameObject().AddComponent<EditorGroup>();
}

void EditorBoard::LayCells(VLGrid& grid, int row, int columns) {
    VLThemeManager* theme = VLThemeManager::Instance.get();
    for (int c = 0; c < columns; ++c) Lay(grid, theme ? theme->themeIndex : 0, 1, row, c);
}

void EditorBoard::LayBlank(VLGrid& grid, int rows, int columns) {
    VLThemeManager* theme = VLThemeManager::Instance.get();
    if (theme) theme->NextTheme();
    for (int r = 0; r < rows; ++r) {
        grid.rows.emplace_back();
        LayCells(grid, r, columns);
        if (theme) theme->NextTheme();
    }
}

void EditorBoard::LayFile(VLGrid& grid, const LevelFile& file) {
    VLThemeManager* theme = VLThemeManager::Instance.get();
    if (theme) theme->NextTheme();
    for (int r = 0; r < file.rowCount; ++r) grid.rows.emplace_back();
    int previousRow = 0;
    for (const LevelEntry& e : file.entries) {
        if (e.row != previousRow) {
            if (theme) theme->NextTheme();
            previousRow = e.row;
        }
        if (EditorGroup* g = Lay(grid, theme ? theme->themeIndex : 0, e.width, e.row, e.column))
            g->fileColor = e.color;
    }
}

void EditorBoard::ResetRow(VLGrid& grid, int index) {
    if (index < 0 || index >= static_cast<int>(grid.rows.size())) return;
    VLThemeManager* theme = VLThemeManager::Instance.get();
    if (theme) theme->NextTheme();
    for (auto& g : grid.rows[index].blockGroups)
        if (g) grid.world().Destroy(g->gameObject());
    grid.rows[index] = VLRow();
    LayCells(grid, index, BoardRules::kColumns);
}

std::vector<engine::Ref<VLBlockGroup>>* EditorBoard::RowGroups(VLGrid& grid, int index) {
    if (index == static_cast<int>(grid.rows.size())) grid.rows.emplace_back();
    if (index < 0 || index >= static_cast<int>(grid.rows.size())) {
        grid.log().Error("editor: no row " + std::to_string(index) + " on the board");
        return nullptr;
    }
    return &grid.rows[index].blockGroups;
}

}  // namespace Velloren
