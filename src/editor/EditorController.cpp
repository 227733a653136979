#include "editor/EditorController.h"

#include <utility>

#include "editor/EditorBoard.h"
#include "editor/EditorParams.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/SingletonSlot.h"
#include "engine/World.h"
#include "game/board/LevelFile.h"
#include "game/board/VLGrid.h"
#include "rules/BoardRules.h"

namespace Velloren {

engine::Ref<EditorController> EditorController::_instance;

namespace {

constexpr const char* kGameScene = "NewScene";
constexpr const char* kEditorScene = "LevelEditor";

constexpr const char* kDiscardQuestion = "This board has changes that are not exported.\nDiscard them?";

}  // namespace

EditorController::EditorController() {
    BindOperation("CreateLevel", [this] { CreateLevel(); });
    BindOperation("EditLevel", [this] { EditLevel(); });
    BindOperation("ExportLevel", [this] { levelExport.ExportLevel(); });
    BindOperation("PlayLevel", [this] { PlayLevel(); });
    BindOperation("NewLevel", [this] { NewLevel(); });
    BindOperation("DiscardBoard", [this] { dialog.Discard(); });
    BindOperation("KeepBoard", [this] { dialog.Keep(); });
    BindOperation("CheckLevel", [this] { levelExport.CheckLevel(); });
    BindOperation("ExportAnyway", [this] { dialog.ExportAnyway(); });
}

void EditorController::OnCreate() {
    if (!engine::SingletonSlot::Claim(_instance, *this)) return;
    dialog.Show(false);
    if (toolbar) toolbar->SetActive(false);
    EditorParams* params = EditorParams::_instance.get();
    if (params && params->levelIndexToEdit >= 0) {
        level = params->levelIndexToEdit;
        // The level field shows the level handed over, which opening it reads.
        if (inputLevel) inputLevel->SetText(std::to_string(level));
        EditLevel();
    }
}

void EditorController::OnFrame() { levelExport.Poll(); }

std::optional<int> EditorController::ReadInput(const engine::Ref<engine::TextInput>& input,
                                               const char* what) {
    std::string text = input ? input->text : std::string();
    std::optional<int> n = LevelFile::ParseInt(text);
    if (!n) Report(std::string("editor: the ") + what + " \"" + text + "\" is not a whole number", true);
    return n;
}

void EditorController::Report(const std::string& line, bool error) {
    if (error)
        log().Error(line);
    else
        log().Info(line);
    if (statusText) statusText->SetText(error ? "<color=#ff8080>" + line + "</color>" : line);
}

void EditorController::BoardReady() {
    if (editorUI) editorUI->SetActive(false);
    if (toolbar) toolbar->SetActive(true);
    if (levelText) levelText->SetText("LEVEL FILE " + std::to_string(level));
    levelExport.BoardShown();
}

void EditorController::CreateLevel() {
    std::optional<int> rowCount = ReadInput(inputRows, "rows");
    if (!rowCount) return;
    std::optional<int> levelIndex = ReadInput(inputLevel, "level");
    if (!levelIndex) return;
    // A board the game would refuse, or a level that could never be exported, is refused
    // before the designer works on it.
    if (*rowCount > LevelFile::kMaxRows)
        return Report("editor: " + std::to_string(*rowCount) + " rows are more than the " +
                          std::to_string(LevelFile::kMaxRows) + " a level may have; nothing built",
                      true);
    if (*levelIndex < 0)
        return Report(
            "editor: level file index " + std::to_string(*levelIndex) + " is negative; nothing built", true);
    VLGrid* grid = VLGrid::Instance.get();
    if (!grid) return Report("editor: no board in the scene", true);
    rowsCount = *rowCount;
    // The board is always this wide, whatever the columns input says.
    colsCount = BoardRules::kColumns;
    level = *levelIndex;
    EditorBoard::LayBlank(*grid, rowsCount, colsCount);
    BoardReady();
    Report("New board of " + std::to_string(*rowCount) + " rows for level file " +
           std::to_string(*levelIndex));
}

void EditorController::EditLevel() {
    std::optional<int> n = ReadInput(inputLevel, "level");
    if (!n) return;
    level = *n;
    VLGrid* grid = VLGrid::Instance.get();
    if (!grid) return Report("editor: no board in the scene", true);
    std::string path = LevelFile::AssetPath(level);
    std::optional<std::string> text = assets().LoadText(path);
    std::optional<LevelFile> file;
    if (text) file = LevelFile::Read(*text, path, log());
    if (!file) {
        log().Error("ERROR READING JSON!!!!!!!!!!!");
        Report("editor: no level file " + path + " to open", true);
        return;
    }
    log().Info(LevelFile::Quote(*text));
    EditorBoard::LayFile(*grid, *file);
    BoardReady();
    Report("Opened level file " + std::to_string(level));
}

void EditorController::PlayLevel() {
    std::optional<int> n = ReadInput(inputLevel, "level");
    if (!n) return;
    if (!EditorParams::_instance)
        return Report("editor: no EditorParams to hand level " + std::to_string(*n) + " to; nothing played",
                      true);
    level = *n;
    AskBeforeDiscard([this] {
        if (EditorParams* params = EditorParams::_instance.get()) {
            params->testLevel = level;
            world().LoadScene(kGameScene);
        }
    });
}

void EditorController::NewLevel() {
    AskBeforeDiscard([this] {
        // A new board starts blank, not with the level last handed over from the game.
        if (EditorParams* params = EditorParams::_instance.get()) params->levelIndexToEdit = -1;
        world().LoadScene(kEditorScene);
    });
}

bool EditorController::OnQuitRequested() {
    if (dialog.open()) return false;
    if (!levelExport.HasUnexportedChange()) return true;
    AskBeforeDiscard([this] { world().Quit(); });
    return false;
}

void EditorController::AskBeforeDiscard(std::function<void()> action) {
    if (!levelExport.HasUnexportedChange()) return action();
    // An export on its way waits for no answer of the check now.
    levelExport.Cancel();
    dialog.Ask(EditorDialog::About::Discard, kDiscardQuestion, std::move(action));
}

}  // namespace Velloren
