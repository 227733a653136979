#pragma once

#include <vector>

#include "engine/Ref.h"

namespace Velloren {

class VLBlockGroup;

// One row of the board: the groups filed in it, in filing order. Entries may refer to groups
// destroyed since; readers skip them.
class VLRow {
public:
    std::vector<engine::Ref<VLBlockGroup>> blockGroups;

    // The first live group filed here; nullptr when the row holds none.
    VLBlockGroup* FirstGroup() const;
};

}  // namespace Velloren
