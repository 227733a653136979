// The level editor's operations of the board: the blank board and its create button.
#include <optional>

#include "editor/EditorController.h"
#include "engine/Log.h"
#include "game/board/LevelFile.h"
#include "game/board/VLGrid.h"
#include "game/themes/VLThemeManager.h"
#include "rules/BoardRules.h"

namespace Velloren {

namespace {

// The board is always this wide, whatever the columns input says.
constexpr int kColumns = BoardRules::kColumns;

}  // namespace

void VLGrid::CreateEditorGrid(int rowsCount, int colsCount, int level) {
    if (EditorController* editor = EditorController::_instance.get()) {
        editor->rowsCount = rowsCount;
        editor->colsCount = colsCount;
        editor->level = level;
    }
    VLThemeManager* theme = VLThemeManager::Instance.get();
    if (theme) theme->NextTheme();
    for (int r = 0; r < rowsCount; ++r) {
        rows.emplace_back();
        for (int c = 0; c < colsCount; ++c) CreateBlockGroup(theme ? theme->themeIndex : 0, 1, r, c, true);
        if (theme) theme->NextTheme();
    }
}

void VLGrid::CreateEditor_OnClick() {
    EditorController* editor = EditorController::_instance.get();
    if (!editor) {
        log().Error("editor: no editor controller in the scene");
        return;
    }
    std::optional<int> rowCount = editor->ReadInput(editor->inputRows, "rows");
    if (!rowCount) return;
    std::optional<int> levelIndex = editor->ReadInput(editor->inputLevel, "level");
    if (!levelIndex) return;
    // A board the game would refuse, or a level that could never be exported, is refused
    // before the designer works on it.
    if (*rowCount > LevelFile::kMaxRows)
        return editor->Report("editor: " + std::to_string(*rowCount) + " rows are more than the " +
                                  std::to_string(LevelFile::kMaxRows) + " a level may have; nothing built",
                              true);
    if (*levelIndex < 0)
        return editor->Report(
            "editor: level file index " + std::to_string(*levelIndex) + " is negative; nothing built", true);
    CreateEditorGrid(*rowCount, kColumns, *levelIndex);
    editor->BoardReady();
    editor->Report("New board of " + std::to_string(*rowCount) + " rows for level file " +
                   std::to_string(*levelIndex));
}

}  // namespace Velloren
