/*
 * Checks the bounds of the random draws over many samples, and that two generators with equal
 * seeds give equal sequences.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/Random.h"

using engine::Random;

TEST(Random, IntegerDrawsExcludeTheUpperBoundAndFloatsIncludeBothEnds) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) seen.insert(r.Range(1, 3));
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
    // With both bounds equal no value lies below the upper one, and the bound itself is returned.
    EXPECT_EQ(r.Range(4, 4), 4);
    for (int i = 0; i < 1000; ++i) {
        float f = r.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        ASSERT_LE(r.InsideUnitSphere().Length(), 1.0f);
    }
    Random a(42), b(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}
