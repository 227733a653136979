#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "editor/EditorBoard.h"
#include "editor/EditorDialog.h"
#include "editor/EditorHistory.h"
#include "editor/EditorSolution.h"
#include "editor/EditorSweep.h"
#include "editor/LevelExport.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/TextInput.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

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
    // Shown with the toolbar: erase, split and the palette, for the picked group.
    engine::Ref<engine::GameObject> tools;
    // The palette's swatches, one a colour index.
    std::array<engine::Ref<engine::Image>, EditorBoard::kColors> swatches;
    // Tells the designer what the last operation did, and which level file the board is.
    engine::Ref<engine::Label> statusText;
    engine::Ref<engine::Label> levelText;

    // The view that frames the board, and the canvas whose toolbar and status line it keeps
    // clear of; the world y of the top edge of row 0.
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Canvas> canvas;
    float boardTop = 5.5f;
    // The world place of the centre of cell (column 0, row 0); rows go down from it.
    engine::Vec2 boardOrigin{-3.5f, 5};
    // Save as: the level file index typed for it.
    engine::Ref<engine::TextInput> inputSaveAs;

    EditorSweep sweep{*this};
    LevelExport levelExport{*this};
    EditorDialog dialog;
    EditorHistory history;
    EditorSolution solution{*this};
    // Shown in the tools' place while the solution is: step back, step forward, close.
    engine::Ref<engine::GameObject> solutionBar;

    // Outline colours: groups collected by a sweep, and the group picked for the keys.
    static constexpr engine::Color kSweepOutline{1, 1, 1, 1};
    static constexpr engine::Color kPickedOutline{1, 0.1f, 0.1f, 1};

    EditorController();
    void OnCreate() override;
    // Each swatch shows what the theme draws for its colour index, once the theme has dealt
    // its colours for the run.
    void OnFirstFrame() override;
    // Takes the check's answer once it is ready.
    void OnFrame() override;
    // With an unexported change the player is asked first.
    bool OnQuitRequested() override;

    // The panel's create button: reads the inputs and lays out a blank board.
    void CreateLevel();
    void EditLevel();
    void PlayLevel();
    void NewLevel();

    // Test-plays the editor's level file in the game scene.
    void StartPlay();

    // A board was laid out or opened (from level file `ownLevel`, -1 for none): the panel
    // gives way to the toolbar.
    void BoardReady(int ownLevel);
    // The input's text as a whole number from `least` to `most`; none, with an error line,
    // otherwise.
    std::optional<int> ReadInput(const engine::Ref<engine::TextInput>& input, const char* what, int least,
                                 int most);
    std::optional<int> ReadLevel();
    // A line in the log that the designer also sees on screen.
    void Report(const std::string& line, bool error = false);
    // What the status line says, without its markup.
    const std::string& statusLine() const { return statusLine_; }

    // Whether the board may be edited: no question open and no solution shown.
    bool Editable() const { return !dialog.open() && !solution.shown(); }
    // No group picked and no sweep open any more.
    void DropPick();
    // The solution view opened or closed: its bar takes the tools' place.
    void SolutionShown(bool shown);

    // A press on the picked group at block `offset` of it: the pointer drags it until released.
    void StartDrag(VLBlockGroup& group, float offset);
    // Exports the board under the level file index of the Save as field, or under the first
    // index after the editor's with no file; the board is that level file from then on.
    void SaveAs();
    void Duplicate();

    // The picked group erased, split into its cells, or painted in colour index `color`.
    void EraseGroup();
    void SplitGroup();
    void PaintGroup(int color);

    // One step back or forward in the board's history; nothing when there is none.
    void Undo();
    void Redo();

private:
    // The smallest view's half height in world units, the half width the columns need, and
    // the heights in reference units of the toolbar and of the tools over the status line.
    static constexpr float kCameraHalfHeight = 8;
    static constexpr float kBoardHalfWidth = 4.5f;
    static constexpr float kToolbarHeight = 300;
    static constexpr float kStatusHeight = 320;

    VLGrid* grid() const { return gridManager.get(); }
    // Puts the camera where it shows every row of the board, whatever the window's shape.
    void FrameBoard();
    // The dragged group follows the held pointer cell by cell; on release it is placed there.
    void Drag();
    void ExportAs(int levelIndex);
    // The first level file index after `from` with no file under the asset root.
    std::optional<int> FreeLevelAfter(int from) const;
    // Carries out `action` at once when the board has no unexported change; otherwise once
    // the designer answers that it may be discarded.
    void AskBeforeDiscard(std::function<void()> action);

    // The picked group, put back at its committed place and no longer picked, for a tool to
    // work on; nullptr, with a status line, when none is picked.
    VLBlockGroup* TakePicked(const char* tool);
    // Lays out the board a step of its history holds.
    void Restore(const std::string& text, const char* what);

    // The board's level text when the status line was last written, and its line.
    std::string statusBoard_;
    std::string statusLine_;
    // The group the pointer drags, which of its blocks it holds, and whether it moved.
    engine::Ref<VLBlockGroup> dragged_;
    float dragOffset_ = 0;
    bool dragMoved_ = false;
};

}  // namespace Velloren
