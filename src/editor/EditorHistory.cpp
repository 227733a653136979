/*
 * Holds the shown board's text between an undo and a redo stack: a new text pushes the old one,
 * and a step moves it across.
 */
#include "editor/EditorHistory.h"

#include <utility>

namespace Velloren {

void EditorHistory::Reset(const std::string& text) {
    current_ = text;
    undo_.clear();
    redo_.clear();
}

void EditorHistory::Seen(const std::string& text) {
    // A text equal to current_, such as the one Step just returned, leaves redo_ intact.
    if (text == current_) return;
    undo_.push_back(std::move(current_));
    if (undo_.size() > kDepth) undo_.erase(undo_.begin());
    current_ = text;
    redo_.clear();
}

std::string EditorHistory::Undo() { return Step(undo_, redo_); }

std::string EditorHistory::Redo() { return Step(redo_, undo_); }

std::string EditorHistory::Step(std::vector<std::string>& from, std::vector<std::string>& to) {
    if (from.empty()) return {};
    to.push_back(std::move(current_));
    current_ = std::move(from.back());
    from.pop_back();
    return current_;
}

}  // namespace Velloren
