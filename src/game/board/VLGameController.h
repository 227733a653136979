#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Velloren {

class VLBlockGroup;

// Turns the player's drag into a settled board: slides the selected group towards the
// pointer while it is held, and on release floats groups up, clears full rows and checks
// for the win.
class VLGameController : public engine::Component {
public:
    static engine::Ref<VLGameController> Instance;

    engine::Ref<VLBlockGroup> _selectedBlockGroup;
    bool finishingAMove = false;
    bool performedAMove = false;
    bool gameIsWon = false;
    // False while the board is laid out by hand rather than played: a press still selects a
    // group, but no drag slides it and no release resolves a move.
    bool played = true;

    void OnCreate() override;
    void OnFrame() override;

    engine::Routine HandleMoveCoroutine();
    engine::Routine DeleteRowCoroutine(int index);
    void ExplodeRow(int index);
    void DeleteRow(int index);
    void ShiftUp(int startingIndex);
    // True when no row holds a group; starts the win the first time.
    bool CheckWin();

    // Ignored while a move is resolved and once the level has ended.
    void SelectBlockGroup(engine::Ref<VLBlockGroup> blockGroup);
    // The level has ended (won or lost): disables the drag step and lets go of the group
    // being dragged, so no group stays selected under the end screen.
    void EndPlay();
    engine::Ref<VLBlockGroup> GetSelectedBlockGroup() const { return _selectedBlockGroup; }
    // What a drag does, for any input that holds a group: a one-column slide of the held
    // group (true when it started), and the release that resolves the move. Both are
    // ignored while a move is resolved and while the board is laid out by hand.
    bool SlideSelected(bool right);
    void ReleaseSelected();
    // Lets go of the held group where it stands: one that never slid is simply put down, with
    // no move; one that slid is released as a drag would be.
    void LetGo();

private:
    void DragStep();
};

}  // namespace Velloren
