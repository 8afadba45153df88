#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "engine/debugui/HandlerList.h"

namespace {

using List = engine::HandlerList<std::function<void(std::vector<int>&)>>;

TEST(HandlerList, HandlersRunInTheOrderAddedAndAFiringKeepsItsSet) {
    List list;
    std::vector<int> calls;
    const auto a = list.Add([](std::vector<int>& c) { c.push_back(1); });
    list.Add([](std::vector<int>& c) { c.push_back(2); });
    const auto b = list.Add([](std::vector<int>& c) { c.push_back(3); });
    list.Invoke(calls);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));

    EXPECT_TRUE(list.Remove(b));
    EXPECT_FALSE(list.Remove(b)) << "gone already";
    EXPECT_FALSE(list.Remove(987654321)) << "never there";
    calls.clear();
    list.Invoke(calls);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    // A handler that takes another away mid-firing: that firing still calls it, the next does not.
    List removing;
    List::Id victim = 0;
    removing.Add([&](std::vector<int>& c) {
        c.push_back(10);
        removing.Remove(victim);
    });
    victim = removing.Add([](std::vector<int>& c) { c.push_back(11); });
    calls.clear();
    removing.Invoke(calls);
    removing.Invoke(calls);
    EXPECT_EQ(calls, (std::vector<int>{10, 11, 10}));

    EXPECT_TRUE(list.Remove(a));
    EXPECT_EQ(list.Count(), 1u);
}

// Threads adding and removing at once never lose or revive a handler: each
// change is swapped in whole, and one that lost the race is made again.
TEST(HandlerList, ConcurrentAddsAndRemovesLoseNone) {
    List list;
    std::atomic<int> calls{0};
    constexpr int kThreads = 8, kEach = 400;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            std::vector<List::Id> mine;
            for (int i = 0; i < kEach; ++i) {
                mine.push_back(list.Add([&calls](std::vector<int>&) { ++calls; }));
                if (i % 2 == 1) {
                    EXPECT_TRUE(list.Remove(mine[static_cast<size_t>(i) - 1]));
                }
            }
        });
    // A firing thread reads the lists as they change.
    std::thread firing([&] {
        std::vector<int> unused;
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < 200; ++i) list.Invoke(unused);
    });
    go = true;
    for (auto& t : threads) t.join();
    firing.join();

    EXPECT_EQ(list.Count(), static_cast<size_t>(kThreads * kEach / 2));
    calls = 0;
    std::vector<int> unused;
    list.Invoke(unused);
    EXPECT_EQ(calls.load(), kThreads * kEach / 2);
}

}  // namespace
