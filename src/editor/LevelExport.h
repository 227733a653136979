#pragma once

#include <string>
#include <vector>

#include "solver/SolveWorker.h"

namespace Velloren {

class EditorController;
struct LevelEntry;

// The check and the export of the editor's board: the level text of the board as it is
// committed, the solver's check of it (run off the frame loop), and the level file written
// once the check proves it winnable in time, or once the designer says to write it anyway.
class LevelExport {
public:
    explicit LevelExport(EditorController& editor) : editor_(editor) {}

    // Past this many boards met the check gives up.
    int checkMaxStates = 3'000'000;

    // Checks the board, as the export would write it, and writes the file once the check
    // proves it settled and winnable in time; otherwise asks first, as it does before writing
    // over a file the board was not read from. With `thenPlay` the level is test-played once
    // written.
    void ExportLevel(bool thenPlay = false);
    // Checks whether the board, as the export would write it, can be won before the water
    // drowns a character, and says so on the status line.
    void CheckLevel();
    // Takes the check's answer once it is ready.
    void Poll();
    // The board as it is this frame (ExportText): a check of a board that is gone starts
    // again on this one at once, not after a search that may take minutes.
    void BoardNow(const std::string& text);
    // Drops the check under way, and the export that waits for it.
    void Cancel();
    // What the last check said; empty before any or while one runs.
    const std::string& checkVerdict() const { return verdict_; }
    bool checking() const { return check_.busy(); }

    // The winning moves the last check found for the board of level text `text`; none when
    // it checked another board or found no win.
    const std::vector<solver::Move>* SolutionFor(const std::string& text) const;

    // The level file of the board as it is committed now, exactly as ExportLevel writes it.
    std::string ExportText();
    // A board is shown: as it stands, it counts as exported, to level file `ownLevel` when it
    // was read from one (-1 for none).
    void BoardShown(int ownLevel);
    // Whether the editor's level file is the one the board was read from or last written to.
    bool OwnsFile() const;
    // Whether a board is shown whose export would differ from the file last opened or written.
    bool HasUnexportedChange();

private:
    std::string BuildExport(std::vector<LevelEntry>& entries);
    // Starts the check of the board's level text; `thenExport` writes it once it passes.
    void StartCheck(bool thenExport);
    void TakeCheck();
    void CheckAnswered(const solver::SolveResult& result, const std::string& verdict);
    // Writes the file, asking first when it would replace a level file the board is not.
    void WriteExport(const std::string& text);
    void WriteFile(const std::string& path, const std::string& text);

    EditorController& editor_;
    bool boardShown_ = false;
    int ownLevel_ = -1;
    bool playAfterExport_ = false;
    std::string exported_;
    solver::SolveWorker check_;
    // The level text being checked, whether to export it then, and what the check said.
    std::string checkedText_;
    bool exportAfterCheck_ = false;
    std::string verdict_;
    // The last board the check proved winnable, and its shortest win.
    std::string solvedText_;
    std::vector<solver::Move> solution_;
};

}  // namespace Velloren
