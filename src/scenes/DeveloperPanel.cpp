/*
 * Builds a small box with a level field and an Edit button, and passes what is entered or pressed
 * on to EditorParams. The callbacks run after Build has returned, so they fetch EditorParams
 * afresh through Ensure instead of keeping the pointer read here, which may be null.
 */
#include "scenes/DeveloperPanel.h"

#include <string>

#include "editor/EditorParams.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/TextInput.h"
#include "engine/World.h"
#include "game/board/LevelFile.h"
#include "scenes/UiBuilder.h"

namespace Velloren {

void DeveloperPanel::Build(engine::World& w) {
    auto& canvas = UiBuilder::Canvas(w, "DeveloperPanel", 35, w.developerMode());
    auto& box = UiBuilder::Rect(w, canvas, "DeveloperBox", {0, 0}, {260, 150}, {500, 260});
    box.AddComponent<engine::Image>().color = {0.06f, 0.09f, 0.18f, 0.8f};
    UiBuilder::Text(w, box, "DeveloperCaption", {0.5f, 1}, {0, -40}, {480, 60}, "Test level", 34);

    auto& field = UiBuilder::Rect(w, box, "TestLevelInput", {0.5f, 0}, {-110, 80}, {220, 90});
    auto& input = field.AddComponent<engine::TextInput>();
    input.placeholder = "file";
    EditorParams* params = EditorParams::_instance.get();
    // A test play shows the level it plays.
    if (params && params->testLevel >= 0) input.text = std::to_string(params->testLevel);
    // The callback holds the world by reference, so the world has to outlive the field. Empty text
    // leaves the test level as it was, and text that is no whole number is logged without changing
    // it.
    input.onEndEdit.push_back([&w](const std::string& text) {
        if (text.empty()) return;
        if (std::optional<int> n = LevelFile::ParseInt(text))
            EditorParams::Ensure(w).SetTestLevel(*n);
        else
            w.log().Error("developer panel: the test level \"" + text + "\" is not a whole number");
    });

    auto& edit = UiBuilder::Rect(w, box, "EditButton", {0.5f, 0}, {120, 80}, {200, 90});
    auto& label = edit.AddComponent<engine::Label>();
    label.text = "Edit";
    label.fontSize = 44;
    edit.AddComponent<engine::Button>().onClick.push_back([&w] { EditorParams::Ensure(w).LoadEditor(); });
    // With no EditorParams at build time the panel still works, but is not recorded there.
    if (params) params->panel = canvas;
}

}  // namespace Velloren
