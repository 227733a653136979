#include "editor/LevelExport.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>

#include "editor/EditorBlock.h"
#include "editor/EditorBoard.h"
#include "editor/EditorController.h"
#include "editor/EditorGroup.h"
#include "engine/Assets.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/board/BoardModel.h"
#include "game/board/JsonHelper.h"
#include "game/board/LevelFile.h"
#include "game/board/VLGrid.h"
#include "game/pieces/VLBlock.h"
#include "game/pieces/VLBlockGroup.h"
#include "solver/LevelCheck.h"
#include "solver/MoveRules.h"

namespace Velloren {

namespace {

// A float in its shortest decimal form: whole cells print without a point.
std::string Shortest(float v) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(v);
}

// The committed column of a group: a picked group may stand elsewhere until its move is
// committed.
float CommittedColumn(const VLBlockGroup& g) {
    const EditorGroup* e = EditorGroup::Of(g);
    return e && e->recorded() ? e->committedPlace.x : g.gameObject().localPosition().x;
}

// The colour index a group is written with: the one its file gave it, or else the row its
// first block was laid out in.
int ExportColor(const VLBlockGroup& g) {
    const EditorGroup* e = EditorGroup::Of(g);
    if (e && e->fileColor >= 0) return e->fileColor;
    const VLBlock* first = g.blocks.empty() ? nullptr : g.blocks.front().get();
    const EditorBlock* cell = first ? EditorBlock::Of(*first) : nullptr;
    return cell ? cell->defaultRow : 0;
}

std::string Verdict(const solver::SolveResult& r) {
    if (r.solvable)
        return "solvable in " + std::to_string(r.moves) + " moves (allowance " + std::to_string(r.allowance) +
               ")";
    if (r.gaveUp) return "gave up after " + std::to_string(r.states) + " states";
    // Said as what it is: no water would let these be won.
    if (r.blockCount) return "can never be emptied: its blocks do not make whole rows of 8";
    if (r.topRow) return "can never be emptied: no groups below the top row add up to its free cells";
    return "cannot be won in time";
}

int BoardRows() {
    VLGrid* grid = VLGrid::Instance.get();
    return grid ? static_cast<int>(grid->rows.size()) : 0;
}

}  // namespace

std::string LevelExport::BuildExport(std::vector<LevelEntry>& entries) {
    VLGrid* grid = VLGrid::Instance.get();
    int rowCount = BoardRows();
    std::string text;
    for (int r = 0; r < rowCount; ++r) {
        const auto* list = EditorBoard::RowGroups(*grid, r);
        for (size_t i = 0; list && i < list->size(); ++i) {
            const VLBlockGroup* g = (*list)[i].get();
            if (!g) continue;
            float column = CommittedColumn(*g);
            float width = EditorGroup::SkinWidth(*g);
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

std::string LevelExport::ExportText() {
    std::vector<LevelEntry> entries;
    return BuildExport(entries);
}

void LevelExport::BoardShown(int ownLevel) {
    boardShown_ = true;
    ownLevel_ = ownLevel;
    exported_ = ExportText();
}

bool LevelExport::HasUnexportedChange() { return boardShown_ && ExportText() != exported_; }

const std::vector<solver::Move>* LevelExport::SolutionFor(const std::string& text) const {
    return !solvedText_.empty() && text == solvedText_ ? &solution_ : nullptr;
}

bool LevelExport::OwnsFile() const { return boardShown_ && ownLevel_ >= 0 && ownLevel_ == editor_.level; }

void LevelExport::ExportLevel(bool thenPlay) {
    playAfterExport_ = false;
    const int level = editor_.level;
    if (level < 0)
        return editor_.Report(
            "editor: level file index " + std::to_string(level) + " is negative; nothing exported", true);
    std::vector<LevelEntry> entries;
    std::string text = BuildExport(entries);
    // Only a file the game reads back to this very board is written.
    std::optional<LevelFile> back = LevelFile::Read(text, "the exported board", editor_.log());
    if (!back || back->rowCount != BoardRows() || back->entries != entries)
        return editor_.Report(
            "editor: the board does not make a level file the game reads back; nothing exported", true);
    playAfterExport_ = thenPlay;
    StartCheck(true);
}

void LevelExport::CheckLevel() {
    playAfterExport_ = false;
    StartCheck(false);
}

void LevelExport::Cancel() {
    check_.Cancel();
    exportAfterCheck_ = false;
}

void LevelExport::StartCheck(bool thenExport) {
    Cancel();
    verdict_.clear();
    std::string text = ExportText();
    std::optional<LevelFile> file = LevelFile::Read(text, "the editor's board", editor_.log());
    solver::Board board;
    std::string why = "it makes no level file the game reads";
    if (!file || !BoardModel::FromLevelFile(*file, board, why))
        return editor_.Report(
            "editor: level file " + std::to_string(editor_.level) + " cannot be checked: " + why, true);
    checkedText_ = std::move(text);
    exportAfterCheck_ = thenExport;
    // The checks of check-levels, in its order: a board that moves before the first move is
    // no level, whatever the solver finds.
    if (!solver::MoveRules::Settled(board)) {
        solver::SolveResult unsettled;
        unsettled.solvable = false;
        return CheckAnswered(unsettled, solver::LevelCheck::kNotSettled);
    }
    solver::SolveLimits limits;
    limits.maxStates = static_cast<size_t>(std::max(1, checkMaxStates));
    // A designer waits for the verdict (and can stop it): past the quick search's storage,
    // the slower one that holds a quarter as much.
    limits.foldPastBound = true;
    check_.Start(board, BoardModel::WaterAtLevelStart(board), 0, limits);
    TakeCheck();
    if (check_.busy()) editor_.Report("Checking level file " + std::to_string(editor_.level) + "...");
}

void LevelExport::Poll() {
    if (check_.busy()) TakeCheck();
}

void LevelExport::BoardNow(const std::string& text) {
    if (check_.busy() && text != checkedText_)
        exportAfterCheck_ ? ExportLevel(playAfterExport_) : CheckLevel();
}

void LevelExport::TakeCheck() {
    if (std::optional<solver::SolveResult> result = check_.Take(editor_.world().offLoopWait()))
        CheckAnswered(*result, Verdict(*result));
}

void LevelExport::CheckAnswered(const solver::SolveResult& result, const std::string& verdict) {
    // The board changed while it was checked: the answer is for a board that is gone.
    if (ExportText() != checkedText_) return exportAfterCheck_ ? ExportLevel(playAfterExport_) : CheckLevel();
    verdict_ = verdict;
    if (result.solvable) {
        solvedText_ = checkedText_;
        solution_ = result.solution;
    }
    const std::string level = std::to_string(editor_.level);
    const std::string said = "Level file " + level + ": " + verdict_;
    const bool thenExport = exportAfterCheck_;
    exportAfterCheck_ = false;
    if (!thenExport) return editor_.Report(said);
    if (result.solvable) return WriteExport(checkedText_);
    editor_.Report(said);
    editor_.dialog.Ask(EditorDialog::About::Export,
                       "Level file " + level +
                           (result.gaveUp ? " is not proven winnable: the check " + verdict_ + "."
                                          : " fails: " + verdict_ + ".") +
                           "\nExport it anyway?",
                       [this] { WriteExport(checkedText_); });
}

void LevelExport::WriteExport(const std::string& text) {
    const std::string level = std::to_string(editor_.level);
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(editor_.assets().root(), ec) / "LevelsData";
    std::string path = (folder / ("Level" + level + ".json")).string();
    if (!engine::Files::Exists(path) || OwnsFile()) return WriteFile(path, text);
    // Another level file is there: a typo in the level field must not replace it unasked.
    const bool thenPlay = playAfterExport_;
    editor_.Report("Level file " + level + " exists: " + path);
    editor_.dialog.Ask(EditorDialog::About::Overwrite,
                       "Level file " + level + " exists:\n" + path + "\nOverwrite it with this board?",
                       [this, path, text, thenPlay] {
                           playAfterExport_ = thenPlay;
                           WriteFile(path, text);
                       });
}

void LevelExport::WriteFile(const std::string& path, const std::string& text) {
    const std::string level = std::to_string(editor_.level);
    if (engine::Files::Exists(path)) editor_.log().Warning("Player data being overwritten at " + path);
    std::string error = engine::Files::WriteTextAtomic(path, text);
    const bool thenPlay = playAfterExport_;
    playAfterExport_ = false;
    if (!error.empty())
        return editor_.Report("editor: level file " + level + " not exported: " + error, true);
    exported_ = text;
    ownLevel_ = editor_.level;
    editor_.Report("Exported " + path + ": " + verdict_);
    if (thenPlay) editor_.StartPlay();
}

}  // namespace Velloren
