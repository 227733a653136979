#include "editor/EditorDialog.h"

#include <utility>

namespace Velloren {

void EditorDialog::Ask(About about, const std::string& text, std::function<void()> goAhead) {
    about_ = about;
    goAhead_ = std::move(goAhead);
    if (question) question->SetText(text);
    if (discardButton) discardButton->SetActive(about != About::Export);
    if (exportAnywayButton) exportAnywayButton->SetActive(about == About::Export);
    Show(true);
}

void EditorDialog::Show(bool shown) {
    if (panel) panel->SetActive(shown);
}

void EditorDialog::Discard() {
    if (about_ != About::Export) GoAhead();
}

void EditorDialog::ExportAnyway() {
    if (about_ == About::Export) GoAhead();
}

void EditorDialog::GoAhead() {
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
