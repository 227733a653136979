/*
 * Replays a found win as a row of whole-board snapshots. Show reads the board's export text into a
 * solver board, plays the moves on it and stores a level file after each one. Next and Back only
 * pick an index, and ShowStep clears the grid and lays that snapshot out. A set step_ is what
 * marks the view as open, and Close rebuilds the grid from board_, the text kept when the view
 * opened.
 */
#include "editor/EditorSolution.h"

#include <cmath>

#include "editor/EditorBoard.h"
#include "editor/EditorController.h"
#include "editor/EditorGroup.h"
#include "engine/Log.h"
#include "game/board/BoardModel.h"
#include "game/board/VLGrid.h"
#include "game/pieces/VLBlockGroup.h"
#include "solver/LevelCheck.h"
#include "solver/MoveRules.h"

namespace Velloren {

namespace {

constexpr engine::Color kMovedOutline{1, 0.85f, 0.1f, 1};

LevelFile FileOf(const solver::Board& board) {
    LevelFile file;
    file.rowCount = board.RowCount();
    for (int r = 0; r < board.RowCount(); ++r)
        for (int i = 0; i < board.rows[r].count; ++i) {
            const solver::Group& g = board.rows[r].groups[i];
            file.entries.push_back({g.column, g.width, r, g.color});
        }
    return file;
}

}  // namespace

void EditorSolution::Show() {
    if (shown() || editor_.dialog.open() || !editor_.rowsCount) return;
    const std::string text = editor_.levelExport.ExportText();
    const std::vector<solver::Move>* moves = editor_.levelExport.SolutionFor(text);
    // A win is kept with the exact text it was found for, so a board that differs from that text
    // gives null here.
    if (!moves)
        return editor_.Report("editor: no solution to show: Check finds one for the board first", true);
    std::optional<LevelFile> file = LevelFile::Read(text, "the editor's board", editor_.log());
    solver::Board board;
    std::string why;
    if (!file || !BoardModel::FromLevelFile(*file, board, why))
        return editor_.Report("editor: the board cannot be played for its solution: " + why, true);
    board_ = text;
    moves_ = *moves;
    // boards_[k] is the board after k moves: a win of three moves makes four boards, indexes 0 to
    // 3.
    boards_ = {*file};
    for (const solver::Move& m : moves_) {
        solver::MoveRules::Play(board, m);
        boards_.push_back(FileOf(board));
    }
    editor_.DropPick();
    ShowStep(0);
}

void EditorSolution::Next() {
    if (shown() && *step_ < static_cast<int>(moves_.size())) ShowStep(*step_ + 1);
}

void EditorSolution::Back() {
    if (shown() && *step_ > 0) ShowStep(*step_ - 1);
}

void EditorSolution::Close() {
    if (!shown()) return;
    // Cleared first, so shown() is already false while the board is laid out again and
    // SolutionShown(false) runs.
    step_.reset();
    if (VLGrid* grid = editor_.gridManager.get()) {
        EditorBoard::Clear(*grid);
        if (std::optional<LevelFile> file = LevelFile::Read(board_, "the editor's board", editor_.log()))
            EditorBoard::LayFile(*grid, *file);
        editor_.rowsCount = static_cast<int>(grid->rows.size());
    }
    editor_.SolutionShown(false);
    editor_.Report("Solution closed: the board is as it was");
}

void EditorSolution::ShowStep(int step) {
    VLGrid* grid = editor_.gridManager.get();
    // Leaves step_ as it was: without a grid, a view being opened stays closed.
    if (!grid) return;
    step_ = step;
    EditorBoard::Clear(*grid);
    EditorBoard::LayFile(*grid, boards_[static_cast<size_t>(step)]);
    editor_.rowsCount = static_cast<int>(grid->rows.size());
    editor_.SolutionShown(true);
    const int n = static_cast<int>(moves_.size());
    std::string line = "Solution step " + std::to_string(step) + " of " + std::to_string(n);
    if (step < n) {
        // Step k shows the board before moves_[k], so step 0 announces moves_[0] and step n has no
        // move left to index.
        const solver::Move& m = moves_[static_cast<size_t>(step)];
        line += ": next " + solver::LevelCheck::Describe(m);
        // The group the next move slides stands at its row's `from` column.
        for (auto& ref : grid->rows[static_cast<size_t>(m.row)].blockGroups)
            if (VLBlockGroup* g = ref.get();
                g && static_cast<int>(std::nearbyint(g->gameObject().localPosition().x)) == m.from)
                if (EditorGroup* e = EditorGroup::Of(*g)) e->ShowOutline(kMovedOutline);
    } else {
        line += ": won";
    }
    editor_.Report(line);
}

}  // namespace Velloren
