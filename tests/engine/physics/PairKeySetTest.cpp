// The set a still trigger pair is looked up in: each fill sees only its own
// pairs, in order of the two keys, however many share a probe run, and the
// table grows with the most pairs without losing any.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/physics/detail/PairKeySet.h"

namespace {

using engine::detail::PairKeySet;

TEST(PairKeySet, EachFillHoldsItsOwnPairsOnly) {
    PairKeySet set;
    EXPECT_FALSE(set.Contains(1, 2)) << "never filled";
    for (const size_t count : {10u, 3000u, 40u}) {  // grows, then a fill smaller than the table
        SCOPED_TRACE(count);
        set.Reset(count);
        // Serials as the world hands them out: small, dense, many pairs per key.
        for (uint64_t i = 0; i < count; ++i) set.Insert(i / 4, 1000 + i);
        set.Insert(0, 1000);  // again: no second slot
        for (uint64_t i = 0; i < count; ++i) EXPECT_TRUE(set.Contains(i / 4, 1000 + i)) << i;
        EXPECT_FALSE(set.Contains(1000, 0)) << "the keys are ordered";
        EXPECT_FALSE(set.Contains(count / 4 + 1, 1000 + count)) << "one past the fill";
    }
    set.Reset(40);
    EXPECT_FALSE(set.Contains(0, 1000)) << "a new fill starts empty";
}

}  // namespace
