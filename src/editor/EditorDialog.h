#pragma once

#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Label.h"
#include "engine/Ref.h"

namespace Velloren {

// The question the editor asks before it goes on with what the designer may not want:
// discarding a board with changes that are not exported, or exporting a level that is not
// proven winnable. It keeps what the answer that goes ahead carries out until it closes.
class EditorDialog {
public:
    // What a question is about: each has an answer of its own that goes ahead.
    enum class About { Nothing, Discard, Export };

    // The question's panel, its text, and the answers that go ahead, one for each.
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Label> question;
    engine::Ref<engine::GameObject> discardButton;
    engine::Ref<engine::GameObject> exportAnywayButton;

    // Opens the question; `goAhead` is carried out on its answer that goes ahead.
    void Ask(About about, const std::string& text, std::function<void()> goAhead);
    // Whether a question is open: the board takes no keys meanwhile.
    bool open() const { return about_ != About::Nothing; }
    // The answers: go ahead with a discard, go ahead with an export, or keep editing.
    void Discard();
    void ExportAnyway();
    void Keep();
    void Show(bool shown);

private:
    void GoAhead();

    About about_ = About::Nothing;
    std::function<void()> goAhead_;
};

}  // namespace Velloren
