/*
 * Checks the order in which a signal calls its handlers and when a subscription ends. The handlers
 * append to local vectors or raise counters, which are compared with the expected sequence after
 * one or more firings. A subscription ends by Dispose, or with the object it is bound to, and its
 * handle may outlast the signal.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/signals/Signal.h"
#include "support/TestWorld.h"

using SignalsFramework::Signal;
using SignalsFramework::Subscription;

namespace {

TEST(Signal, HandlersRunInSubscriptionOrderOncePerFire) {
    Signal<int> s;
    std::vector<std::string> calls;
    s.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    s.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    s.Fire(1);
    s.Fire(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
    EXPECT_EQ(s.FireCount(), 2u);
}

TEST(Signal, TheSetOfHandlersIsFixedWhenAFiringStarts) {
    Signal<> s;
    std::vector<std::string> calls;
    // Declared before the first handler so that the lambda can capture it by reference; it is
    // assigned once the second handler has been subscribed.
    Subscription second;
    s.Subscribe([&] {
        calls.push_back("first");
        second.Dispose();  // its turn has not come: still called by this firing
        s.Subscribe([&] { calls.push_back("added"); });
    });
    second = s.Subscribe([&] { calls.push_back("second"); });
    s.Fire();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    s.Fire();
    // "second" is gone; one "added" from the first firing (its own twin joins later).
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(Signal, NestedFiringCompletesBeforeTheOuterGoesOn) {
    Signal<int> s;
    std::vector<int> calls;
    s.Subscribe([&](int v) {
        calls.push_back(v);
        // Firing 2 inside firing 1 runs both handlers (2, then 20) before the outer firing reaches
        // its second handler with 10. The condition stops the recursion after one level.
        if (v == 1) s.Fire(2);
    });
    s.Subscribe([&](int v) { calls.push_back(10 * v); });
    s.Fire(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 20, 10}));
}

TEST(Signal, AThrowingHandlerStopsThatFiringOnly) {
    Signal<> s;
    int before = 0, after = 0;
    bool fail = true;
    s.Subscribe([&] { ++before; });
    s.Subscribe([&] {
        if (fail) throw std::runtime_error("handler failed");
    });
    s.Subscribe([&] { ++after; });
    EXPECT_THROW(s.Fire(), std::runtime_error);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
    // The handler holds `fail` by reference, so clearing it lets the next firing run through all
    // three handlers.
    fail = false;
    s.Fire();
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 1);
}

TEST(Signal, FiringWithoutHandlersCountsAndDisposingTwiceOrAfterTheSignalIsGoneIsHarmless) {
    // Lives outside the block so that it outlasts the signal, which is destroyed at the closing
    // brace.
    Subscription sub;
    {
        Signal<> s;
        s.Fire();
        EXPECT_EQ(s.FireCount(), 1u);
        int calls = 0;
        Subscription a = s.Subscribe([&] { ++calls; });
        sub = s.Subscribe([&] { ++calls; });
        a.Dispose();
        a.Dispose();  // must not end the other subscription
        EXPECT_EQ(s.HandlerCount(), 1u);
        s.Fire();
        EXPECT_EQ(calls, 1);
    }
    EXPECT_NO_THROW(sub.Dispose());
    EXPECT_NO_THROW(sub.Dispose());
}

TEST(Signal, BoundSubscriptionLivesWhileInactiveAndEndsWithTheObject) {
    Tests::TestWorld world;
    Signal<> s;
    int calls = 0;
    engine::SceneObject& o = world.Scene().CreateObject("listener");
    s.Subscribe([&] { ++calls; }).AddTo(o);
    o.SetActive(false);
    s.Fire();
    EXPECT_EQ(calls, 1);
    world.Scene().Destroy(o);
    s.Fire();  // destruction is deferred to the end of the frame
    EXPECT_EQ(calls, 2);
    // Ending the frame carries out the deferred destruction, which also ends the bound
    // subscription, so the count stays at 2.
    world.Frames(1);
    s.Fire();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(s.HandlerCount(), 0u);
}

}  // namespace
