/*
 * Writes the editor's state in two parts: fields merged into each group's entry in the board rows,
 * and the top-level `editor` and `editorParams` objects. Those two depend on separate instances,
 * so either can be null while the other is filled.
 */
#include "app/snapshot/SnapshotWriters.h"
#include "editor/EditorBlock.h"
#include "editor/EditorController.h"
#include "editor/EditorParams.h"
#include "engine/GameObject.h"
#include "game/pieces/VLBlock.h"
#include "game/pieces/VLBlockGroup.h"

namespace Velloren {

using nlohmann::ordered_json;

ordered_json EditorGroupFields(const VLBlockGroup& g) {
    const engine::SpriteRenderer* outline = g.blockOutline.get();
    // A missing or disabled outline is "hidden"; an enabled one is "red" only in the exact picked
    // colour, and "white" in any other.
    const char* shown = !outline || !outline->enabled()                      ? "hidden"
                        : outline->color == EditorController::kPickedOutline ? "red"
                                                                             : "white";
    // A group without blocks, or with an empty first slot, reports `selectedBlock` as false.
    const VLBlock* first = g.blocks.empty() ? nullptr : g.blocks.front().get();
    return {{"outline", shown}, {"selectedBlock", first && EditorBlock::Selected(*first)}};
}

void WriteEditor(SnapshotContext&, ordered_json& s) {
    if (EditorController* e = EditorController::_instance.get()) {
        const VLBlockGroup* picked = e->selectedGroup.get();
        // `solutionStep` tests whether a step is present, not its value, so step 0 is written as 0
        // and null means no step.
        s["editor"] = {
            {"rows", e->rowsCount},
            {"cols", e->colsCount},
            {"level", e->level},
            {"currentRow", e->sweep.currentRow},
            {"collected", e->sweep.currentBlockGroups.size()},
            {"selectedGroup",
             picked ? ordered_json{{"row", picked->rowIndex}, {"x", picked->gameObject().localPosition().x}}
                    : ordered_json(nullptr)},
            {"panel", e->editorUI && e->editorUI->activeInHierarchy()},
            {"status", e->statusLine()},
            {"undo", e->history.undoSteps()},
            {"redo", e->history.redoSteps()},
            {"solutionStep", e->solution.step() ? ordered_json(*e->solution.step()) : ordered_json(nullptr)}};
    } else {
        s["editor"] = nullptr;
    }
    if (EditorParams* p = EditorParams::_instance.get())
        s["editorParams"] = {{"testLevel", p->testLevel}, {"levelIndexToEdit", p->levelIndexToEdit}};
    else
        s["editorParams"] = nullptr;
}

}  // namespace Velloren
