#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/board/LevelFile.h"
#include "solver/Move.h"

namespace Velloren {

class EditorController;

// The solver's shortest win played on the editor's board move by move: each step lays out the
// board after that many moves, the group the next move slides outlined, and closing lays the
// board out again as it was. While it is shown the board takes no edit.
class EditorSolution {
public:
    explicit EditorSolution(EditorController& editor) : editor_(editor) {}

    // Shows step 0 of the win the last check found for the board as it stands; a status line
    // when there is none.
    void Show();
    void Next();
    void Back();
    // Lays the board out as it was before the view; nothing when the view is not shown.
    void Close();
    bool shown() const { return step_.has_value(); }
    // The step shown: how many moves of the win are played; none while not shown.
    std::optional<int> step() const { return step_; }

private:
    void ShowStep(int step);

    EditorController& editor_;
    std::string board_;
    std::vector<solver::Move> moves_;
    std::vector<LevelFile> boards_;
    std::optional<int> step_;
};

}  // namespace Velloren
