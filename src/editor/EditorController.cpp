#include "editor/EditorController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/EditorBoard.h"
#include "editor/EditorGroup.h"
#include "editor/EditorParams.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SingletonSlot.h"
#include "engine/World.h"
#include "game/board/LevelFile.h"
#include "game/board/VLGrid.h"
#include "game/pieces/VLBlockGroup.h"
#include "game/shell/OnBoardingManager.h"
#include "game/themes/VLThemeManager.h"
#include "rules/BoardRules.h"
#include "rules/HazardLayout.h"

namespace Velloren {

engine::Ref<EditorController> EditorController::_instance;

namespace {

constexpr const char* kGameScene = "NewScene";
constexpr const char* kEditorScene = "LevelEditor";

constexpr const char* kDiscardQuestion = "This board has changes that are not exported.\nDiscard them?";

}  // namespace

EditorController::EditorController() {
    // What reads or replaces the board closes the solution view first: it works on the
    // board as the designer left it, not on a step of the win.
    const std::pair<const char*, std::function<void()>> onTheBoard[] = {
        {"ExportLevel", [this] { levelExport.ExportLevel(); }},
        {"CheckLevel", [this] { levelExport.CheckLevel(); }},
        {"PlayLevel", [this] { PlayLevel(); }},
        {"NewLevel", [this] { NewLevel(); }},
        {"SaveAs", [this] { SaveAs(); }},
        {"Duplicate", [this] { Duplicate(); }}};
    for (const auto& [name, call] : onTheBoard)
        BindOperation(name, [this, operation = call] {
            solution.Close();
            operation();
        });
    BindOperation("CreateLevel", [this] { CreateLevel(); });
    BindOperation("EditLevel", [this] { EditLevel(); });
    BindOperation("DiscardBoard", [this] { dialog.Answer(EditorDialog::About::Discard); });
    BindOperation("OverwriteFile", [this] { dialog.Answer(EditorDialog::About::Overwrite); });
    BindOperation("ExportAndPlay", [this] { dialog.Answer(EditorDialog::About::ExportFirst); });
    BindOperation("ExportAnyway", [this] { dialog.Answer(EditorDialog::About::Export); });
    BindOperation("KeepBoard", [this] { dialog.Keep(); });
    BindOperation("Undo", [this] { Undo(); });
    BindOperation("Redo", [this] { Redo(); });
    BindOperation("ShowSolution", [this] { solution.Show(); });
    BindOperation("SolutionNext", [this] { solution.Next(); });
    BindOperation("SolutionBack", [this] { solution.Back(); });
    BindOperation("CloseSolution", [this] { solution.Close(); });
    BindOperation("EraseGroup", [this] { EraseGroup(); });
    BindOperation("SplitGroup", [this] { SplitGroup(); });
    for (int c = 0; c < EditorBoard::kColors; ++c)
        BindOperation("Paint" + std::to_string(c), [this, c] { PaintGroup(c); });
}

void EditorController::OnCreate() {
    if (!engine::SingletonSlot::Claim(_instance, *this)) return;
    // A test play's tutorial is kept across loads with its overlays and hand; the editor
    // shows none of it (the next play starts its own).
    if (OnBoardingManager* tutorial = OnBoardingManager::Instance.get())
        world().Destroy(tutorial->gameObject());
    dialog.Show(false);
    if (toolbar) toolbar->SetActive(false);
    if (tools) tools->SetActive(false);
    if (solutionBar) solutionBar->SetActive(false);
    EditorParams* params = EditorParams::_instance.get();
    if (params && params->levelIndexToEdit >= 0) {
        level = params->levelIndexToEdit;
        // The level field shows the level handed over, which opening it reads.
        if (inputLevel) inputLevel->SetText(std::to_string(level));
        EditLevel();
    }
}

void EditorController::OnFirstFrame() {
    VLThemeManager* theme = VLThemeManager::Instance.get();
    if (!theme) return;
    const int kept = theme->themeIndex;
    for (int c = 0; c < EditorBoard::kColors; ++c) {
        theme->themeIndex = c;
        if (engine::Image* swatch = swatches[static_cast<size_t>(c)].get())
            swatch->sprite = theme->GetTheme();
    }
    theme->themeIndex = kept;
}

void EditorController::OnFrame() {
    engine::Input& keys = world().Get<engine::Input>();
    if (dialog.open()) {
        // Escape keeps editing, as the question's own way out does.
        keys.ClaimEscape();
        if (keys.GetKeyDown(engine::Key::Escape)) dialog.Keep();
    } else {
        // The board's keys are the picked group's; the toolbar and panel wait for Tab.
        keys.ClaimKeyPlay();
    }
    levelExport.Poll();
    FrameBoard();
    if (dragged_) Drag();
    const std::string board = levelExport.ExportText();
    // The solution's boards are no edits.
    if (!rowsCount || solution.shown()) return;
    history.Seen(board);
    levelExport.BoardNow(board);
    // A line about the board as it was is gone once the board changes.
    if (!statusLine_.empty() && board != statusBoard_) {
        statusLine_.clear();
        if (statusText) statusText->SetText("");
    }
    if (dialog.open()) return;
    const engine::Input& input = world().Get<engine::Input>();
    if (input.GetKeyDown(engine::Key::Delete)) EraseGroup();
    if (input.GetKeyDown(engine::Key::Z, engine::kCtrl)) Undo();
    if (input.GetKeyDown(engine::Key::Y, engine::kCtrl) ||
        input.GetKeyDown(engine::Key::Z, engine::kCtrl | engine::kShift))
        Redo();
}

void EditorController::StartDrag(VLBlockGroup& group, float offset) {
    dragged_ = group;
    dragOffset_ = offset;
    dragMoved_ = false;
}

void EditorController::Drag() {
    VLBlockGroup* g = dragged_.get();
    const engine::Input& input = world().Get<engine::Input>();
    if (!g || selectedGroup.get() != g || !Editable()) {
        dragged_ = nullptr;
        return;
    }
    if (!input.pointerHeld()) {
        dragged_ = nullptr;
        // A press and release in place only picks the group.
        if (EditorGroup* e = EditorGroup::Of(*g); e && dragMoved_) e->Commit();
        return;
    }
    engine::Camera* view = camera.get();
    if (!view) return;
    engine::Vec2 screen = input.pointerPosition();
    engine::Vec3 at = view->ScreenToWorldPoint({screen.x, screen.y, -view->gameObject().position().z});
    // The board is mirrored in y: rows go down the screen.
    const float column = std::nearbyint(at.x - boardOrigin.x) - dragOffset_;
    const float row = std::nearbyint(boardOrigin.y - at.y);
    engine::Vec3 now = g->gameObject().localPosition();
    if (column == now.x && row == now.y) return;
    // It stands anywhere meanwhile, outlined in red as a group the keys move; the release
    // places it or sends it back.
    g->gameObject().SetLocalPosition({column, row, 0});
    dragMoved_ = true;
}

std::optional<int> EditorController::FreeLevelAfter(int from) const {
    for (long long n = static_cast<long long>(from) + 1; n <= LevelFile::kMaxIndex; ++n)
        if (!assets().LoadText(LevelFile::AssetPath(static_cast<int>(n)))) return static_cast<int>(n);
    return std::nullopt;
}

void EditorController::SaveAs() {
    if (dialog.open() || !rowsCount) return;
    if (std::optional<int> n = ReadInput(inputSaveAs, "level file index to save as", 0, LevelFile::kMaxIndex))
        ExportAs(*n);
}

void EditorController::Duplicate() {
    if (dialog.open() || !rowsCount) return;
    std::optional<int> n = FreeLevelAfter(level);
    if (!n) return Report("editor: no free level file index after " + std::to_string(level), true);
    ExportAs(*n);
}

void EditorController::ExportAs(int levelIndex) {
    level = levelIndex;
    if (inputLevel) inputLevel->SetText(std::to_string(level));
    if (levelText) levelText->SetText("LEVEL FILE " + std::to_string(level));
    levelExport.ExportLevel();
}

VLBlockGroup* EditorController::TakePicked(const char* tool) {
    VLBlockGroup* picked = selectedGroup.get();
    if (!Editable() || !rowsCount) return nullptr;
    if (!picked || !grid()) {
        Report(std::string("editor: pick a group first for ") + tool, true);
        return nullptr;
    }
    // A move not yet placed is no part of the board a tool works on.
    if (EditorGroup* e = EditorGroup::Of(*picked)) e->ReturnToCommittedPlace();
    picked->Deselect();
    selectedGroup = nullptr;
    return picked;
}

void EditorController::EraseGroup() {
    if (VLBlockGroup* g = TakePicked("Erase")) {
        EditorBoard::Erase(*grid(), *g);
        rowsCount = static_cast<int>(grid()->rows.size());
    }
}

void EditorController::SplitGroup() {
    VLBlockGroup* g = TakePicked("Split");
    if (!g) return;
    if (g->blocks.size() < 2) return Report("editor: a one-block group has nothing to split", true);
    EditorBoard::Split(*grid(), *g);
}

void EditorController::PaintGroup(int color) {
    VLBlockGroup* g = selectedGroup.get();
    if (!Editable() || !rowsCount) return;
    if (!g) return Report("editor: pick a group first for a colour", true);
    // The group stays picked: a designer may try colour after colour.
    EditorBoard::Paint(*g, color);
}

void EditorController::DropPick() {
    if (VLBlockGroup* picked = selectedGroup.get()) picked->Deselect();
    selectedGroup = nullptr;
    dragged_ = nullptr;
    sweep.currentRow = -1;
    sweep.currentBlockGroups.clear();
}

void EditorController::SolutionShown(bool shown) {
    if (tools) tools->SetActive(!shown);
    if (solutionBar) solutionBar->SetActive(shown);
}

void EditorController::Undo() {
    if (!Editable() || !rowsCount) return;
    if (history.undoSteps() == 0) return Report("editor: nothing to undo", true);
    Restore(history.Undo(), "Undone");
}

void EditorController::Redo() {
    if (!Editable() || !rowsCount) return;
    if (history.redoSteps() == 0) return Report("editor: nothing to redo", true);
    Restore(history.Redo(), "Redone");
}

void EditorController::Restore(const std::string& text, const char* what) {
    VLGrid* board = grid();
    std::optional<LevelFile> file = LevelFile::Read(text, "the editor's history", log());
    if (!board || !file) return Report("editor: that step of the board's history cannot be laid out", true);
    // A check under way is about the board that goes, and so is any pick or sweep.
    levelExport.Cancel();
    DropPick();
    EditorBoard::Clear(*board);
    EditorBoard::LayFile(*board, *file);
    rowsCount = static_cast<int>(board->rows.size());
    Report(std::string(what) + " (" + std::to_string(history.undoSteps()) + " to undo, " +
           std::to_string(history.redoSteps()) + " to redo)");
}

void EditorController::FrameBoard() {
    engine::Camera* view = camera.get();
    engine::Canvas* screen = canvas.get();
    if (!view || !screen) return;
    engine::Vec2 size = screen->size();
    float half = kCameraHalfHeight;
    float centre = 0;
    if (rowsCount > 0 && size.x > 0 && size.y > 0) {
        // The rows, the row below that a placement may add and the water's start under them
        // fit between the toolbar and the status line, and the columns across.
        float rows = HazardLayout::WaterStart(rowsCount) + 1.5f;
        float free = 1 - (kToolbarHeight + kStatusHeight) / size.y;
        half = std::max(
            {kCameraHalfHeight, rows / (2 * std::max(free, 0.1f)), kBoardHalfWidth * size.y / size.x});
        centre = boardTop + 2 * half * kToolbarHeight / size.y - half;
    }
    view->orthographicSize = half;
    engine::Vec3 p = view->gameObject().position();
    view->gameObject().SetPosition({p.x, centre, p.z});
}

std::optional<int> EditorController::ReadInput(const engine::Ref<engine::TextInput>& input, const char* what,
                                               int least, int most) {
    std::string text = input ? input->text : std::string();
    std::optional<int> n = LevelFile::ParseInt(text);
    if (n && *n >= least && *n <= most) return n;
    Report(std::string("editor: the ") + what + " \"" + LevelFile::Quote(text) +
               "\" is not a whole number from " + std::to_string(least) + " to " + std::to_string(most) +
               "; nothing done",
           true);
    return std::nullopt;
}

std::optional<int> EditorController::ReadLevel() {
    return ReadInput(inputLevel, "level file index", 0, LevelFile::kMaxIndex);
}

void EditorController::Report(const std::string& line, bool error) {
    if (error)
        log().Error(line);
    else
        log().Info(line);
    if (statusText) statusText->SetText(error ? "<color=#ff8080>" + line + "</color>" : line);
    statusLine_ = line;
    statusBoard_ = levelExport.ExportText();
}

void EditorController::BoardReady(int ownLevel) {
    if (editorUI) editorUI->SetActive(false);
    if (toolbar) toolbar->SetActive(true);
    if (tools) tools->SetActive(true);
    if (levelText) levelText->SetText("LEVEL FILE " + std::to_string(level));
    rowsCount = grid() ? static_cast<int>(grid()->rows.size()) : 0;
    levelExport.BoardShown(ownLevel);
    history.Reset(levelExport.ExportText());
}

void EditorController::CreateLevel() {
    // A board the game would refuse, or a level that could never be exported, is refused
    // before the designer works on it.
    std::optional<int> rowCount = ReadInput(inputRows, "rows", 1, LevelFile::kMaxRows);
    if (!rowCount) return;
    std::optional<int> levelIndex = ReadLevel();
    if (!levelIndex) return;
    VLGrid* board = grid();
    if (!board) return Report("editor: no board in the scene", true);
    // The board is always this wide, whatever the columns input says.
    colsCount = BoardRules::kColumns;
    level = *levelIndex;
    EditorBoard::LayBlank(*board, *rowCount, colsCount);
    BoardReady(-1);
    Report("New board of " + std::to_string(*rowCount) + " rows for level file " +
           std::to_string(*levelIndex));
}

void EditorController::EditLevel() {
    std::optional<int> n = ReadLevel();
    if (!n) return;
    level = *n;
    VLGrid* board = grid();
    if (!board) return Report("editor: no board in the scene", true);
    std::string path = LevelFile::AssetPath(level);
    std::optional<std::string> text = assets().LoadText(path);
    std::optional<LevelFile> file;
    if (text) file = LevelFile::Read(*text, path, log());
    if (!file) {
        log().Error("ERROR READING JSON!!!!!!!!!!!");
        if (!text) return Report("editor: no level file " + path + " to open", true);
        return Report("editor: level file " + path + " is not a level the game reads (the log says why)",
                      true);
    }
    if (file->rowCount < 1)
        return Report("editor: level file " + path + " has no rows; nothing opened", true);
    log().Info(LevelFile::Quote(*text));
    EditorBoard::LayFile(*board, *file);
    BoardReady(level);
    if (file->skipped > 0)
        return Report("Opened level file " + std::to_string(level) + ": " + std::to_string(file->skipped) +
                          " bad entries skipped (the log names them); an export leaves them out",
                      true);
    Report("Opened level file " + std::to_string(level));
}

void EditorController::PlayLevel() {
    if (!EditorParams::_instance)
        return Report(
            "editor: no EditorParams to hand level " + std::to_string(level) + " to; nothing played", true);
    // Only the board as it stands is played: never a file it is not, nor another level.
    if (levelExport.OwnsFile() && !levelExport.HasUnexportedChange()) return StartPlay();
    levelExport.Cancel();
    dialog.Ask(
        EditorDialog::About::ExportFirst,
        "Level file " + std::to_string(level) + " is not this board as it stands.\nExport it, then play it?",
        [this] { levelExport.ExportLevel(true); });
}

void EditorController::StartPlay() {
    EditorParams* params = EditorParams::_instance.get();
    if (!params) return;
    params->testLevel = level;
    params->playedFromEditor = true;
    world().LoadScene(kGameScene);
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
    solution.Close();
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
