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
};

}  // namespace Velloren
