#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace Velloren {

// Whole-number arithmetic for coin amounts: a result beyond 32 bits stops at the nearest
// end instead of wrapping round to the other sign.
struct Saturating {
    static int Clamp(int64_t v) {
        return static_cast<int>(
            std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    static int Add(int a, int b) { return Clamp(int64_t{a} + b); }
    static int Product(std::initializer_list<int> factors) {
        int64_t p = 1;
        for (int f : factors)
            p = std::clamp<int64_t>(p * f, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        return Clamp(p);
    }
};

}  // namespace Velloren
