#pragma once

#include <string>
#include <vector>

namespace Velloren {

// What a level file is read into: the group entries, then the row count, as strings.
struct GridData {
    std::vector<std::string> Items;

    template <class V>
    void Fields(V& v) {
        v.Field("Items", Items);
    }
};

}  // namespace Velloren
