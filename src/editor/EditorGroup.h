#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Velloren {

class VLBlockGroup;

// The level editor's side of a block group, on the group's object: the place the group was
// last committed to, the colour its level file gave it, and the keys that place it while it
// is the picked group (W, A, S and D step it a cell, Space commits its place or sends it
// back, R resets its row). The group is placed by hand, never slid: its own frame step is
// switched off.
class EditorGroup : public engine::Component {
public:
    // The committed place of a group that has none recorded yet.
    static constexpr float kUnrecorded = 99;

    engine::Ref<VLBlockGroup> group;
    // A picked group may stand elsewhere until its move is committed.
    engine::Vec2 committedPlace{kUnrecorded, kUnrecorded};
    // The colour index the group is drawn and exported with: its file's, or its blank row's.
    int fileColor = -1;

    // The editor's side of a group; nullptr for a group the editor did not lay out.
    static EditorGroup* Of(const VLBlockGroup& group);
    // The drawn width of the group's skin in cells: its length as the editor sees it.
    static float SkinWidth(const VLBlockGroup& group);

    void OnCreate() override;
    void OnFrame() override;

    bool recorded() const { return committedPlace.x != kUnrecorded; }
    // Keeps the group's current place as its committed one, unless one is recorded already.
    void RecordPlace();
    // Picks the group for the keys, with its outline in the picked colour.
    void Pick();
    // Back to the committed place; the group is no longer picked.
    void ReturnToCommittedPlace();
    // Whether the group's current place is on the board and overlaps no other group of its
    // row; when it is, the group is no longer picked; when not, the status line says why.
    bool ValidatePosition();
    void ShowOutline(engine::Color color);
    // Places the group where it stands, as Space does: a free place is committed, any other
    // sends it back.
    void Commit();

private:
    // A step moves the group one cell and checks nothing; a commit checks.
    void Step(float dx, float dy);
};

}  // namespace Velloren
