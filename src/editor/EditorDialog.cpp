/*
 * Holds one pending question at a time: asking again replaces the stored action, and both ways of
 * closing drop it.
 */
#include "editor/EditorDialog.h"

#include <utility>

namespace Velloren {

void EditorDialog::Ask(About about, const std::string& text, std::function<void()> goAhead) {
    about_ = about;
    goAhead_ = std::move(goAhead);
    if (question) question->SetText(text);
    for (int i = 0; i < kQuestions; ++i)
        if (goAheadButtons[i]) goAheadButtons[i]->SetActive(static_cast<About>(i) == about);
    Show(true);
}

void EditorDialog::Show(bool shown) {
    if (panel) panel->SetActive(shown);
}

void EditorDialog::Answer(About about) {
    if (about != about_ || about == About::Nothing) return;
    // Taken out before Keep clears it, and run only after closing, so an action that asks a
    // further question leaves that one open.
    std::function<void()> action = std::move(goAhead_);
    Keep();
    if (action) action();
}

void EditorDialog::Keep() {
    about_ = About::Nothing;
    goAhead_ = nullptr;
    Show(false);
}

}  // namespace Velloren
