#pragma once

#include <functional>
#include <optional>
#include <string>

#include "editor/EditorDialog.h"
#include "editor/EditorSweep.h"
#include "editor/LevelExport.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Label.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/TextInput.h"

namespace Velloren {

class VLBlockGroup;
class VLGrid;

// The heart of the level editor scene: lays out a blank board or opens a level file, hands a
// level to the game scene for test play, and binds the editor's jobs: the sweep that merges
// cells, the check and export of the board, and the question asked before either goes ahead
// with what the designer may not want.
class EditorController : public engine::Component {
public:
    static engine::Ref<EditorController> _instance;

    engine::Ref<VLGrid> gridManager;
    // The group the keys move: picked by a click on a cell, or by a press on a merged group.
    engine::Ref<VLBlockGroup> selectedGroup;
    engine::Ref<engine::TextInput> inputRows;
    engine::Ref<engine::TextInput> inputCols;
    engine::Ref<engine::TextInput> inputLevel;
    int rowsCount = 0;
    int colsCount = 0;
    int level = 0;
    engine::Ref<engine::GameObject> editorUI;
    // Shown while a board is: export, test play, a new board.
    engine::Ref<engine::GameObject> toolbar;
    // Tells the designer what the last operation did, and which level file the board is.
    engine::Ref<engine::Label> statusText;
    engine::Ref<engine::Label> levelText;

    EditorSweep sweep{*this};
    LevelExport levelExport{*this};
    EditorDialog dialog;

    // Outline colours: groups collected by a sweep, and the group picked for the keys.
    static constexpr engine::Color kSweepOutline{1, 1, 1, 1};
    static constexpr engine::Color kPickedOutline{1, 0.1f, 0.1f, 1};

    EditorController();
    void OnCreate() override;
    // Takes the check's answer once it is ready.
    void OnFrame() override;
    // With an unexported change the player is asked first.
    bool OnQuitRequested() override;

    // The panel's create button: reads the inputs and lays out a blank board.
    void CreateLevel();
    void EditLevel();
    void PlayLevel();
    void NewLevel();

    // A board was laid out or opened: the panel gives way to the toolbar.
    void BoardReady();
    // The input's text as a whole number; none, with an error line, when it is not one.
    std::optional<int> ReadInput(const engine::Ref<engine::TextInput>& input, const char* what);
    // A line in the log that the designer also sees on screen.
    void Report(const std::string& line, bool error = false);

private:
    // Carries out `action` at once when the board has no unexported change; otherwise once
    // the designer answers that it may be discarded.
    void AskBeforeDiscard(std::function<void()> action);
};

}  // namespace Velloren
