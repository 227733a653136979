#include "editor/EditorController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>

#include "editor/EditorParams.h"
#include "engine/Assets.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/SingletonSlot.h"
#include "engine/World.h"
#include "game/board/BoardModel.h"
#include "game/board/JsonHelper.h"
#include "game/board/LevelFile.h"
#include "game/board/VLGameController.h"
#include "game/board/VLGrid.h"
#include "game/pieces/VLBlock.h"
#include "game/pieces/VLBlockGroup.h"
#include "game/themes/VLThemeManager.h"
#include "rules/BoardRules.h"

namespace Velloren {

engine::Ref<EditorController> EditorController::_instance;

namespace {

constexpr const char* kGameScene = "NewScene";
constexpr const char* kEditorScene = "LevelEditor";

// A float in its shortest decimal form: whole cells print without a point.
std::string Shortest(float v) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(v);
}

// The board column of a block: its group's column plus its place in the group.
int BlockColumn(const VLBlockGroup& group, const VLBlock& block) {
    return static_cast<int>(
        std::nearbyint(group.gameObject().localPosition().x + block.gameObject().localPosition().x));
}

// The committed column of a group: a picked group may stand elsewhere until its move is
// committed.
float CommittedColumn(const VLBlockGroup& g) {
    return g.defaultEditorPosition.x != 99 ? g.defaultEditorPosition.x : g.gameObject().localPosition().x;
}

constexpr const char* kDiscardQuestion = "This board has changes that are not exported.\nDiscard them?";

std::string Verdict(const solver::SolveResult& r) {
    if (r.solvable)
        return "solvable in " + std::to_string(r.moves) + " moves (allowance " + std::to_string(r.allowance) +
               ")";
    if (r.gaveUp) return "gave up after " + std::to_string(r.states) + " states";
    return "cannot be won in time";
}

}  // namespace

EditorController::EditorController() {
    BindOperation("EditLevel", [this] { EditLevel(); });
    BindOperation("ExportLevel", [this] { ExportLevel(); });
    BindOperation("PlayLevel", [this] { PlayLevel(); });
    BindOperation("NewLevel", [this] { NewLevel(); });
    BindOperation("DiscardBoard", [this] { DiscardBoard(); });
    BindOperation("KeepBoard", [this] { KeepBoard(); });
    BindOperation("CheckLevel", [this] { CheckLevel(); });
    BindOperation("ExportAnyway", [this] { ExportAnyway(); });
}

void EditorController::OnCreate() {
    if (!engine::SingletonSlot::Claim(_instance, *this)) return;
    ShowConfirm(false);
    if (toolbar) toolbar->SetActive(false);
    EditorParams* params = EditorParams::_instance.get();
    if (params && params->levelIndexToEdit >= 0) {
        level = params->levelIndexToEdit;
        // The level field shows the level handed over, which opening it reads.
        if (inputLevel) inputLevel->SetText(std::to_string(level));
        EditLevel();
    }
}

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
    boardShown_ = true;
    exported_ = ExportText();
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

    VLThemeManager* theme = VLThemeManager::Instance.get();
    if (theme) theme->NextTheme();
    for (int r = 0; r < file->rowCount; ++r) grid->rows.emplace_back();
    int previousRow = 0;
    for (const LevelEntry& e : file->entries) {
        // Each row of the file shows in a colour of its own.
        if (e.row != previousRow) {
            if (theme) theme->NextTheme();
            previousRow = e.row;
        }
        int color = theme ? theme->themeIndex : 0;
        if (VLBlockGroup* g = grid->CreateBlockGroup(color, e.width, e.row, e.column, true).get())
            g->fileColor = e.color;
    }
    BoardReady();
    Report("Opened level file " + std::to_string(level));
}

std::vector<engine::Ref<VLBlockGroup>>* EditorController::GroupsAtLine(int index, int, int) {
    VLGrid* grid = VLGrid::Instance.get();
    if (!grid) return nullptr;
    if (index == static_cast<int>(grid->rows.size())) grid->rows.emplace_back();
    if (index < 0 || index >= static_cast<int>(grid->rows.size())) {
        log().Error("editor: no row " + std::to_string(index) + " on the board");
        return nullptr;
    }
    return &grid->rows[index].blockGroups;
}

int EditorController::ExportColor(const VLBlockGroup& group) {
    if (group.fileColor >= 0) return group.fileColor;
    const VLBlock* first = group.blocks.empty() ? nullptr : group.blocks.front().get();
    return first ? first->defaultRow : 0;
}

std::string EditorController::BuildExport(std::vector<LevelEntry>& entries) {
    VLGrid* grid = VLGrid::Instance.get();
    int rowCount = grid ? static_cast<int>(grid->rows.size()) : 0;
    std::string text;
    for (int r = 0; r < rowCount; ++r) {
        const auto* list = GroupsAtLine(r, -1, -1);
        for (size_t i = 0; list && i < list->size(); ++i) {
            const VLBlockGroup* g = (*list)[i].get();
            if (!g) continue;
            float column = CommittedColumn(*g);
            float width = g->SkinWidth();
            int color = ExportColor(*g);
            std::string entry = Shortest(column) + "+" + Shortest(width) + "+" + std::to_string(r) + "+" +
                                std::to_string(color);
            text += (r == 0 && i == 0) ? entry : "=" + entry;
            entries.push_back({static_cast<int>(column), static_cast<int>(width), r, color});
        }
    }
    // A first entry that was not at list position 0 of row 0 leaves a leading empty item,
    // which the game's reader skips.
    std::vector<std::string> items;
    for (std::string_view item : LevelFile::Split(text, '=')) items.emplace_back(item);
    items.push_back(std::to_string(rowCount));
    return JsonHelper::ToJson(items);
}

std::string EditorController::ExportText() {
    std::vector<LevelEntry> entries;
    return BuildExport(entries);
}

void EditorController::ExportLevel() {
    if (level < 0)
        return Report("editor: level file index " + std::to_string(level) + " is negative; nothing exported",
                      true);
    std::vector<LevelEntry> entries;
    std::string text = BuildExport(entries);
    // Only a file the game reads back to this very board is written.
    std::optional<LevelFile> back = LevelFile::Read(text, "the exported board", log());
    VLGrid* grid = VLGrid::Instance.get();
    int rowCount = grid ? static_cast<int>(grid->rows.size()) : 0;
    if (!back || back->rowCount != rowCount || back->entries != entries)
        return Report("editor: the board does not make a level file the game reads back; nothing exported",
                      true);
    StartCheck(true);
}

void EditorController::CheckLevel() { StartCheck(false); }

void EditorController::StartCheck(bool thenExport) {
    check_.Cancel();
    verdict_.clear();
    exportAfterCheck_ = false;
    std::string text = ExportText();
    std::optional<LevelFile> file = LevelFile::Read(text, "the editor's board", log());
    solver::Board board;
    std::string why = "it makes no level file the game reads";
    if (!file || !BoardModel::FromLevelFile(*file, board, why))
        return Report("editor: level file " + std::to_string(level) + " cannot be checked: " + why, true);
    checkedText_ = std::move(text);
    exportAfterCheck_ = thenExport;
    solver::SolveLimits limits;
    limits.maxStates = static_cast<size_t>(std::max(1, checkMaxStates));
    check_.Start(board, BoardModel::WaterAtLevelStart(board), 0, limits);
    TakeCheck();
    if (check_.busy()) Report("Checking level file " + std::to_string(level) + "...");
}

void EditorController::OnFrame() {
    if (check_.busy()) TakeCheck();
}

void EditorController::TakeCheck() {
    if (std::optional<solver::SolveResult> result = check_.Take(world().offLoopWait()))
        CheckAnswered(*result);
}

void EditorController::CheckAnswered(const solver::SolveResult& result) {
    // The board changed while it was checked: the answer is for a board that is gone.
    if (ExportText() != checkedText_) return exportAfterCheck_ ? ExportLevel() : CheckLevel();
    verdict_ = Verdict(result);
    const std::string said = "Level file " + std::to_string(level) + ": " + verdict_;
    const bool thenExport = exportAfterCheck_;
    exportAfterCheck_ = false;
    if (!thenExport) return Report(said);
    if (result.solvable) return WriteExport(checkedText_);
    Report(said);
    Ask(Discard::Export, "Level file " + std::to_string(level) +
                             (result.gaveUp ? " is not proven winnable: the check " + verdict_ + "."
                                            : " cannot be won in time.") +
                             "\nExport it anyway?");
}

void EditorController::WriteExport(const std::string& text) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(assets().root(), ec) / "LevelsData";
    std::string path = (folder / ("Level" + std::to_string(level) + ".json")).string();
    if (engine::Files::Exists(path)) log().Warning("Player data being overwritten at " + path);
    std::string error = engine::Files::WriteTextAtomic(path, text);
    if (!error.empty())
        return Report("editor: level file " + std::to_string(level) + " not exported: " + error, true);
    exported_ = text;
    Report("Exported " + path + ": " + verdict_);
}

void EditorController::PlayLevel() {
    std::optional<int> n = ReadInput(inputLevel, "level");
    if (!n) return;
    if (!EditorParams::_instance)
        return Report("editor: no EditorParams to hand level " + std::to_string(*n) + " to; nothing played",
                      true);
    level = *n;
    AskBeforeDiscard(Discard::Play);
}

void EditorController::NewLevel() { AskBeforeDiscard(Discard::New); }

bool EditorController::OnQuitRequested() {
    if (confirming()) return false;
    if (!HasUnexportedChange()) return true;
    AskBeforeDiscard(Discard::Quit);
    return false;
}

bool EditorController::HasUnexportedChange() { return boardShown_ && ExportText() != exported_; }

bool EditorController::confirming() const { return pending_ != Discard::None; }

void EditorController::AskBeforeDiscard(Discard action) {
    if (!HasUnexportedChange()) return Carry(action);
    // An export on its way waits for no answer of the check now.
    check_.Cancel();
    exportAfterCheck_ = false;
    Ask(action, kDiscardQuestion);
}

void EditorController::Ask(Discard action, const std::string& question) {
    pending_ = action;
    if (confirmText) confirmText->SetText(question);
    if (discardButton) discardButton->SetActive(action != Discard::Export);
    if (exportAnywayButton) exportAnywayButton->SetActive(action == Discard::Export);
    ShowConfirm(true);
}

void EditorController::ShowConfirm(bool shown) {
    if (confirmPanel) confirmPanel->SetActive(shown);
}

void EditorController::DiscardBoard() {
    if (pending_ != Discard::Export) GoAhead();
}

void EditorController::ExportAnyway() {
    if (pending_ == Discard::Export) GoAhead();
}

void EditorController::GoAhead() {
    Discard action = pending_;
    pending_ = Discard::None;
    ShowConfirm(false);
    Carry(action);
}

void EditorController::KeepBoard() {
    pending_ = Discard::None;
    ShowConfirm(false);
}

void EditorController::Carry(Discard action) {
    switch (action) {
        case Discard::None:
            return;
        case Discard::Quit:
            return world().Quit();
        case Discard::New:
            // A new board starts blank, not with the level last handed over from the game.
            if (EditorParams* params = EditorParams::_instance.get()) params->levelIndexToEdit = -1;
            world().LoadScene(kEditorScene);
            return;
        case Discard::Export:
            return WriteExport(checkedText_);
        case Discard::Play:
            if (EditorParams* params = EditorParams::_instance.get()) {
                params->testLevel = level;
                world().LoadScene(kGameScene);
            }
            return;
    }
}

void EditorController::LeavePlain(VLBlockGroup& cell) {
    // A cell picked by its click keeps its red outline.
    if (selectedGroup.get() != &cell) cell.Deselect();
    for (auto& b : cell.blocks)
        if (b) b->selectedBlock = false;
}

void EditorController::EndSweep() {
    currentBlockGroups.clear();
    currentRow = -1;
}

void EditorController::SetSelectedAsGroup() {
    log().Info("currentBlockGroups.Count " + std::to_string(currentBlockGroups.size()));
    if (!currentBlockGroups.empty() && currentBlockGroups[0])
        log().Info("currentBlockGroups[0].blocks.Count " +
                   std::to_string(currentBlockGroups[0]->blocks.size()));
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
            if (!b || std::find(first.blocks.begin(), first.blocks.end(), b) != first.blocks.end()) continue;
            b->gameObject().SetParent(&first.gameObject());
            b->blockGroup = first;
            first.blocks.push_back(b);
            std::erase(g->blocks, b);
        }
    }
    for (size_t i = 1; i < currentBlockGroups.size(); ++i)
        if (VLBlockGroup* g = currentBlockGroups[i].get()) world().Destroy(g->gameObject());
    SetGroupSkin();
}

bool EditorController::FillGaps() {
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
    const int from = at.begin()->first, to = at.rbegin()->first;
    for (int c = from; c <= to; ++c) {
        if (at[c] > 1) {
            Report("editor: swept groups of row " + std::to_string(currentRow) + " overlap at column " +
                       std::to_string(c) + "; nothing merged",
                   true);
            return false;
        }
        if (at[c] == 1) continue;
        VLBlockGroup* between = nullptr;
        for (auto& ref : grid->rows[currentRow].blockGroups) {
            VLBlockGroup* g = ref.get();
            if (!g || g->rowIndex != currentRow) continue;
            float x = g->gameObject().localPosition().x;
            if (x <= static_cast<float>(c) && static_cast<float>(c) <= x + g->SkinWidth() - 1) between = g;
        }
        bool plain =
            between && std::none_of(between->blocks.begin(), between->blocks.end(),
                                    [](const engine::Ref<VLBlock>& b) { return b && b->selectedBlock; });
        if (!plain) {
            Report("editor: the cells swept in row " + std::to_string(currentRow) +
                       " do not make one run (column " + std::to_string(c) +
                       (between ? " holds a merged group" : " is empty") + "); nothing merged",
                   true);
            return false;
        }
        between->RecordEditorPosition();
        currentBlockGroups.emplace_back(between);
        at = covered();
    }
    return true;
}

void EditorController::SetGroupSkin() {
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
    float shift = std::nearbyint(leftmost->gameObject().localPosition().x);
    engine::Vec3 p = self.localPosition();
    self.SetLocalPosition({std::nearbyint(p.x + shift), std::nearbyint(p.y), 0});
    for (auto& b : group.blocks) {
        if (!b) continue;
        engine::GameObject& o = b->gameObject();
        o.SetLocalPosition({std::nearbyint(o.localPosition().x - shift), 0, 0});
        // Any block of a merged group picks it.
        b->selectedBlock = true;
    }
    float n = static_cast<float>(group.blocks.size());
    for (engine::SpriteRenderer* drawer : {group.blockOutline.get(), group.blockSkin.get()}) {
        if (!drawer) continue;
        engine::GameObject& o = drawer->gameObject();
        o.SetLocalPosition({-0.5f, o.localPosition().y, 0});
        drawer->size = {n, 1};
    }
    group.colIndex = static_cast<int>(self.localPosition().x);
    group.defaultEditorPosition = {self.localPosition().x, self.localPosition().y};
    EndSweep();
}

void EditorController::ResetRow(int rowIndex) {
    VLGrid* grid = VLGrid::Instance.get();
    if (!grid || rowIndex < 0 || rowIndex >= static_cast<int>(grid->rows.size())) return;
    VLThemeManager* theme = VLThemeManager::Instance.get();
    if (theme) theme->NextTheme();
    for (auto& g : grid->rows[rowIndex].blockGroups)
        if (g) world().Destroy(g->gameObject());
    grid->rows[rowIndex] = VLRow();
    for (int c = 0; c < BoardRules::kColumns; ++c)
        grid->CreateBlockGroup(theme ? theme->themeIndex : 0, 1, rowIndex, c, true);
}

}  // namespace Velloren
