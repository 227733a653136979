#pragma once

#include <vector>

#include "engine/Ref.h"

namespace Velloren {

class EditorController;
class VLBlockGroup;

// The sweep that merges cells of a row into one group: a press on a plain cell opens it in
// the cell's row, the groups of that row the pointer passes over are collected, and the
// release joins them into the first, anchored at its leftmost cell.
class EditorSweep {
public:
    explicit EditorSweep(EditorController& editor) : editor_(editor) {}

    // The row of the open sweep; -1 while none is open.
    int currentRow = -1;
    // The groups collected, in the order the pointer met them.
    std::vector<engine::Ref<VLBlockGroup>> currentBlockGroups;

    // Joins the groups of the sweep into its first group, and ends the sweep.
    void SetSelectedAsGroup();

private:
    void SetGroupSkin();
    // A sweep ends: the cell where it started stays a plain cell.
    void LeavePlain(VLBlockGroup& cell);
    void EndSweep();
    // Adds to the sweep the plain groups between the swept ones (a quick pointer can pass over
    // a cell without touching it); false when the run has a hole it cannot fill.
    bool FillGaps();

    EditorController& editor_;
};

}  // namespace Velloren
