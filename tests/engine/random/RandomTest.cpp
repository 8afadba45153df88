#include <gtest/gtest.h>

#include <vector>

#include "engine/random/Random.h"

using engine::Random;

TEST(Random, RangesFollowTheirRulesAndASeedReplays) {
    Random::Seed(42);
    std::vector<float> first;
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 20000; ++i) {
        const int n = Random::Range(3, 6);
        ASSERT_GE(n, 3);
        ASSERT_LT(n, 6);
        sawLow |= n == 3;
        sawHigh |= n == 5;
        const float f = Random::Range(-2.0f, 2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        if (i < 10) first.push_back(f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(Random::Range(5, 5), 5);  // an empty range gives its lower bound
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
    Random::Seed(42);
    for (float f : first) {
        Random::Range(3, 6);
        EXPECT_EQ(Random::Range(-2.0f, 2.0f), f);
        Random::Value();
    }
}
