#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/random/Random.h"
#include "engine/random/UniformInt.h"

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

namespace {
// Hands out the words it is given, in turn.
struct ScriptedWords {
    using result_type = uint32_t;
    static constexpr uint32_t min() { return 0; }
    static constexpr uint32_t max() { return 0xffffffffu; }
    std::vector<uint32_t> words;
    size_t next = 0;
    uint32_t operator()() { return words.at(next++); }
};
}  // namespace

// The same generator must give the same integers on every standard library
// (the bot's seeded choices replay the desktop's runs in the browser build).
TEST(UniformInt, DrawsTheSameOnEveryPlatform) {
    // A word maps to the high half of word * span; a word whose low half falls
    // below 2^32 mod span (1 for a span of 3) is drawn again.
    struct Case {
        int min, max;
        std::vector<uint32_t> words;
        int draw;
        size_t wordsUsed;
    };
    const std::vector<Case> cases = {
        {0, 2, {0x00000000u, 0xffffffffu}, 2, 2},  // 0 is biased: drawn again
        {0, 2, {0x00000001u}, 0, 1},
        {0, 2, {0x55555556u}, 1, 1},
        {-3, 3, {0x80000000u}, 0, 1},
        {5, 5, {}, 5, 0},                         // one value: nothing drawn
        {7, 2, {}, 7, 0},                         // empty: its lower bound
        {INT32_MIN, INT32_MAX, {0x80000001u}, 1, 1},  // the whole range is the word itself
    };
    for (const Case& c : cases) {
        ScriptedWords g{c.words};
        EXPECT_EQ(engine::UniformInt(g, c.min, c.max), c.draw) << c.min << ".." << c.max;
        EXPECT_EQ(g.next, c.wordsUsed) << c.min << ".." << c.max;
    }

    // The bot's patience draws for seed 3, as the desktop's recorded runs had them.
    std::mt19937 bot(3u ^ 0x5bd1e995u);
    std::vector<int> draws;
    for (int i = 0; i < 8; ++i) draws.push_back(engine::UniformInt(bot, 45, 150));
    EXPECT_EQ(draws, (std::vector<int>{48, 55, 64, 94, 60, 96, 108, 100}));

    // Every value of a small range comes up, none outside it.
    std::mt19937 g(11);
    std::vector<int> seen(7, 0);
    for (int i = 0; i < 7000; ++i) {
        const int n = engine::UniformInt(g, -3, 3);
        ASSERT_GE(n, -3);
        ASSERT_LE(n, 3);
        ++seen[static_cast<size_t>(n + 3)];
    }
    for (int count : seen) EXPECT_GT(count, 800);
}
