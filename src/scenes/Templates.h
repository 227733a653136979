#pragma once

#include "engine/Prefab.h"

namespace Velloren {

// The object trees the grid copies: one block, and one block group with its drawers, its
// explosion effect and its five animation states.
class Templates {
public:
    static engine::Prefab Block();
    static engine::Prefab BlockGroup();
};

}  // namespace Velloren
