#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"

namespace Velloren {

class VLBlockGroup;

// Plays the board by keys: a focus that moves over the groups (arrows or W A S D), Space or
// Return to grab the focused group and again to release it, Left and Right (A, D) to slide
// the held group a column, Escape to let go. Grabbing, sliding and releasing go through the
// game controller's drag operations, so a move by keys resolves exactly as a drag.
class VLKeyPlay : public engine::Component {
public:
    // Drawn over the focused group; set in the scene.
    engine::Ref<engine::SpriteRenderer> marker;

    void OnFrame() override;

    // The group the focus is on; none before the first key, or when none is left to focus.
    engine::Ref<VLBlockGroup> focus() const { return focus_; }
    // The board column of a group's leftmost block (the nearer one while it slides).
    static int ColumnOf(const VLBlockGroup& group);
    // Whether the keys hold the focused group.
    bool grabbed() const;

private:
    // Moves the focus to a neighbour: along the row by `dx`, or to the nearest row by `dy`
    // that holds a group, taking its group nearest in column.
    void MoveFocus(int dx, int dy);
    // The focus once its group is gone: the group nearest to where it was.
    void Refocus();
    void HandleHeld();
    void PlaceMarker();

    engine::Ref<VLBlockGroup> focus_;
    bool grabbed_ = false;
    // Where the focus was last, so a cleared group hands it to its nearest neighbour.
    int lastRow_ = 0;
    int lastColumn_ = 0;
    bool hadFocus_ = false;
    // Slides asked for while the held group was still sliding, applied in turn (negative: to
    // the left), and a release asked for after them.
    int pendingSlides_ = 0;
    bool pendingRelease_ = false;
};

}  // namespace Velloren
