/*
 * Walks a row's references in filing order and stops at the first live one.
 */
#include "game/board/VLRow.h"

#include "game/pieces/VLBlockGroup.h"

namespace Velloren {

VLBlockGroup* VLRow::FirstGroup() const {
    for (auto& g : blockGroups)
        if (VLBlockGroup* group = g.get()) return group;
    return nullptr;
}

}  // namespace Velloren
