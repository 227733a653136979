#pragma once

#include <string>
#include <vector>

namespace Velloren {

// The editor's undo and redo: every state the board was in, as the level text of its
// committed groups. Any edit is seen as a change of that text, so whatever changes the board
// (a merge, a move, a reset, a row added, an erase, a split, a colour) is one step.
class EditorHistory {
public:
    // The oldest steps are forgotten past this many.
    static constexpr size_t kDepth = 1000;

    // A board is shown: its history starts at `text`.
    void Reset(const std::string& text);
    // The board is `text` now; a change from the last state is a step to undo.
    void Seen(const std::string& text);
    // The state to lay out for an undo or a redo; empty when there is none.
    std::string Undo();
    std::string Redo();
    size_t undoSteps() const { return undo_.size(); }
    size_t redoSteps() const { return redo_.size(); }

private:
    // The newest state of `from` becomes the current one, which goes onto `to`.
    std::string Step(std::vector<std::string>& from, std::vector<std::string>& to);

    std::string current_;
    std::vector<std::string> undo_;
    std::vector<std::string> redo_;
};

}  // namespace Velloren
