#pragma once

#include <string>
#include <vector>

#include "engine/Json.h"

namespace Velloren {

// Writes an array as the JSON object {"Items":[...]}, the shape of a level file.
class JsonHelper {
public:
    template <class T>
    struct Wrapper {
        std::vector<T> Items;

        template <class V>
        void Fields(V& v) {
            v.Field("Items", Items);
        }
    };

    template <class T>
    static std::string ToJson(const std::vector<T>& array) {
        Wrapper<T> wrapper{array};
        return engine::Json::Write(wrapper);
    }
};

}  // namespace Velloren
