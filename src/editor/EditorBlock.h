#pragma once

#include "engine/Ref.h"
#include "game/pieces/BlockPointerHandler.h"

namespace Velloren {

class VLBlock;
class VLBlockGroup;

// The level editor's side of a block, on the block's object, which takes the block's pointer
// events: a press opens a sweep or picks a merged group, the sweep collects the groups of its
// row, a release merges them, and a click picks a one-block group for the keys.
class EditorBlock : public BlockPointerHandler {
public:
    engine::Ref<VLBlock> block;
    // Set while the block is collected by the open sweep, once it is clicked, and in a merged
    // group: a press on it then picks its group.
    bool selectedBlock = false;
    // The row the block was laid out in: the colour index a group without a file colour is
    // exported with.
    int defaultRow = 0;

    // The editor's side of a block; nullptr for a block the editor did not lay out.
    static EditorBlock* Of(const VLBlock& block);
    // The block's selectedBlock; false for a block the editor did not lay out.
    static bool Selected(const VLBlock& block);

    // Becomes the block's pointer handler.
    void OnCreate() override;

    void BlockPressed() override;
    void BlockSwept() override;
    void BlockReleased() override;
    void BlockClicked() override;

private:
    VLBlockGroup* Group() const;
};

}  // namespace Velloren
