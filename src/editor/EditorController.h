#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Label.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/TextInput.h"

namespace Velloren {

class VLBlockGroup;
class VLGrid;
struct LevelEntry;

// The heart of the level editor scene: lays out a blank board or opens a level file, keeps
// the sweep that merges cells of a row into one group, resets rows, exports the board as a
// level file and hands a level to the game scene for test play.
class EditorController : public engine::Component {
public:
    static engine::Ref<EditorController> _instance;

    engine::Ref<VLGrid> gridManager;
    std::vector<engine::Ref<VLBlockGroup>> currentBlockGroups;
    int currentRow = 0;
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
    // The question asked before an unexported board is thrown away.
    engine::Ref<engine::GameObject> confirmPanel;
    // Tells the designer what the last operation did, and which level file the board is.
    engine::Ref<engine::Label> statusText;
    engine::Ref<engine::Label> levelText;

    // Outline colours: groups collected by a sweep, and the group picked for the keys.
    static constexpr engine::Color kSweepOutline{1, 1, 1, 1};
    static constexpr engine::Color kPickedOutline{1, 0.1f, 0.1f, 1};

    EditorController();
    void OnCreate() override;
    // With an unexported change the player is asked first.
    bool OnQuitRequested() override;

    void EditLevel();
    void ExportLevel();
    void PlayLevel();
    void NewLevel();
    // Joins the groups of the sweep into its first group.
    void SetSelectedAsGroup();
    void SetGroupSkin();
    void ResetRow(int rowIndex);
    // The group list of row `index` (appending one empty row when `index` is the row count);
    // nullptr, with an error line, for a row off the board. The other two arguments do nothing.
    std::vector<engine::Ref<VLBlockGroup>>* GroupsAtLine(int index, int colToCheck, int groupSizeToCheck);

    // The level file of the board as it is committed now, exactly as ExportLevel writes it.
    std::string ExportText();
    // The colour index a group is written with.
    static int ExportColor(const VLBlockGroup& group);
    // Whether a board is shown whose export would differ from the file last opened or written.
    bool HasUnexportedChange();
    // Whether the question before discarding is open: the board takes no keys meanwhile.
    bool confirming() const;
    // The answers to that question.
    void DiscardBoard();
    void KeepBoard();

    // A board was laid out or opened: the panel gives way to the toolbar.
    void BoardReady();
    // The input's text as a whole number; none, with an error line, when it is not one.
    std::optional<int> ReadInput(const engine::Ref<engine::TextInput>& input, const char* what);
    // A line in the log that the designer also sees on screen.
    void Report(const std::string& line, bool error = false);

private:
    enum class Discard { None, Quit, New, Play };

    std::string BuildExport(std::vector<LevelEntry>& entries);
    // A sweep ends: the cell where it started stays a plain cell.
    void LeavePlain(VLBlockGroup& cell);
    void EndSweep();
    // Adds to the sweep the plain groups between the swept ones (a quick pointer can pass over
    // a cell without touching it); false when the run has a hole it cannot fill.
    bool FillGaps();
    void AskBeforeDiscard(Discard action);
    void Carry(Discard action);
    void ShowConfirm(bool shown);

    bool boardShown_ = false;
    std::string exported_;
    Discard pending_ = Discard::None;
};

}  // namespace Velloren
