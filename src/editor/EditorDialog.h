#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Label.h"
#include "engine/Ref.h"

namespace Velloren {

// The question the editor asks before it goes on with what the designer may not want:
// discarding a board with changes that are not exported, exporting a level that is not
// proven winnable, writing over a level file the board was not read from, or test-playing a
// board that is not exported. It keeps what the answer that goes ahead carries out until it
// closes.
class EditorDialog {
public:
    // What a question is about: each has an answer of its own that goes ahead.
    enum class About { Nothing, Discard, Export, Overwrite, ExportFirst };
    static constexpr int kQuestions = 5;

    // The question's panel, its text, and the answers that go ahead, one a question (none for
    // Nothing).
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Label> question;
    std::array<engine::Ref<engine::GameObject>, kQuestions> goAheadButtons;

    // Opens the question; `goAhead` is carried out on its answer that goes ahead.
    void Ask(About about, const std::string& text, std::function<void()> goAhead);
    // Whether a question is open: the board takes no keys meanwhile.
    bool open() const { return about_ != About::Nothing; }
    // The answer that goes ahead with what `about` asked; nothing when another question is open.
    void Answer(About about);
    // Keep editing: nothing is carried out.
    void Keep();
    void Show(bool shown);

private:
    About about_ = About::Nothing;
    std::function<void()> goAhead_;
};

}  // namespace Velloren
