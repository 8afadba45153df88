/*
 * Steps coroutine routines through simulated frames and checks when they resume, what stops them
 * and whether starting them allocates. StartRoutine runs a routine up to its first wait, and world
 * frames then advance game time and resume whatever is due. The host component logs around its
 * waits, in places with the frame count, so a test can tell in which frame a wait ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/AllocationCounter.h"
#include "support/EngineWorld.h"

namespace {

struct Host : engine::Component {
    std::vector<std::string> log;

    engine::Routine Waits(float seconds) {
        log.push_back("start");
        co_await engine::WaitForSeconds{seconds};
        log.push_back("after " + std::to_string(engine::Time().FrameCount()));
    }
    engine::Routine Frames() {
        log.push_back("f0");
        co_await engine::NextFrame{};
        log.push_back("f1 " + std::to_string(engine::Time().FrameCount()));
        // Resumes later in the same frame rather than in the next one, so both entries carry the
        // same frame number.
        co_await engine::WaitForEndOfFrame{};
        log.push_back("end " + std::to_string(engine::Time().FrameCount()));
    }
    engine::Routine Child() {
        log.push_back("child");
        co_await engine::NextFrame{};
        log.push_back("child done");
    }
    engine::Routine Parent() {
        // The child's first part runs inside this call, and the parent goes on in the frame in
        // which the child finishes.
        co_await Child();
        log.push_back("parent done");
    }
    // Has no end of its own, so it logs once per frame until its handle, its component or its
    // object stops it.
    engine::Routine Forever() {
        for (;;) {
            log.push_back("tick");
            co_await engine::NextFrame{};
        }
    }
};

// A routine whose frame holds a few hundred bytes across its waits.
engine::Routine Bulky(int& finished) {
    // Volatile keeps the array from being optimised away, and reading it after the last wait
    // forces it to live in the coroutine frame.
    volatile char scratch[300] = {};
    co_await engine::NextFrame{};
    scratch[0] = 1;
    co_await engine::NextFrame{};
    finished += scratch[0];
}

TEST(Routine, FirstStartsDuringPlayTakeReadyFramesFromThePool) {
    Tests::EngineWorld w;
    Host* h = w.Scene().CreateObject("h").AddComponent<Host>();
    h->StartRoutine(h->Frames());  // routines have run before, as at a game's load
    w.Frames(2);
    int finished = 0;
    long allocations = 0;
    {
        // Scoped so that only the four starts and three frames are counted, not the set-up above.
        // Bulky waits twice, so three frames are enough to finish.
        Tests::AllocationCounter counter;
        for (int i = 0; i < 4; ++i) h->StartRoutine(Bulky(finished));
        w.Frames(3);
        allocations = counter.Count();
    }
    // Each routine adds 1, which proves that all four ran to the end and the zero below is not
    // that of idle routines.
    EXPECT_EQ(finished, 4);
    EXPECT_EQ(allocations, 0) << "a frame size not used before, four at once";
}

TEST(Routine, RunsAtOnceUpToItsFirstWaitAndResumesWhenGameTimeIsReached) {
    Tests::EngineWorld w;
    Host* h = w.Scene().CreateObject("h").AddComponent<Host>();
    h->StartRoutine(h->Waits(0.05f));
    EXPECT_EQ(h->log, (std::vector<std::string>{"start"}));
    w.Frames(3);  // 1/60 s each: 0.0167, 0.0333, 0.05
    EXPECT_EQ(h->log, (std::vector<std::string>{"start", "after 3"}));
}

TEST(Routine, WaitsCountScaledTime) {
    Tests::EngineWorld w;
    Host* h = w.Scene().CreateObject("h").AddComponent<Host>();
    w.engine.GetClock().SetTimeScale(0.5f);
    h->StartRoutine(h->Waits(0.05f));
    // At half speed a frame adds 1/120 s: five give 0.0417, short of 0.05, and the sixth reaches
    // it.
    w.Frames(5);
    EXPECT_EQ(h->log.size(), 1u);
    w.Frames(1);
    EXPECT_EQ(h->log.back(), "after 6");
}

TEST(Routine, NextFrameAndEndOfFrame) {
    Tests::EngineWorld w;
    Host* h = w.Scene().CreateObject("h").AddComponent<Host>();
    h->StartRoutine(h->Frames());
    w.Frames(2);
    EXPECT_EQ(h->log, (std::vector<std::string>{"f0", "f1 1", "end 1"}));
}

TEST(Routine, ChildRoutineRunsInlineAndTheParentResumesAfterIt) {
    Tests::EngineWorld w;
    Host* h = w.Scene().CreateObject("h").AddComponent<Host>();
    h->StartRoutine(h->Parent());
    EXPECT_EQ(h->log, (std::vector<std::string>{"child"}));
    w.Frames(1);
    EXPECT_EQ(h->log, (std::vector<std::string>{"child", "child done", "parent done"}));
    EXPECT_EQ(w.engine.Routines().ActiveCount(), 0u);
}

TEST(Routine, StopsByHandleAndWhenItsComponentIsDisabledOrDestroyed) {
    Tests::EngineWorld w;
    auto& o = w.Scene().CreateObject("h");
    Host* h = o.AddComponent<Host>();
    auto handle = h->StartRoutine(h->Forever());
    w.Frames(2);
    h->StopRoutine(handle);
    w.Frames(2);
    // One tick at the start and one in each of the first two frames; the two frames after the stop
    // add none.
    EXPECT_EQ(h->log.size(), 3u);

    h->StartRoutine(h->Forever());
    o.SetActive(false);
    o.SetActive(true);
    w.Frames(2);
    // Only the new routine's immediate tick is added: switching the object off ends the routine,
    // and switching it on again does not revive it.
    EXPECT_EQ(h->log.size(), 4u);

    h->StartRoutine(h->Forever());
    w.Scene().Destroy(o);
    w.Frames(3);
    EXPECT_EQ(w.engine.Routines().ActiveCount(), 0u);
}

}  // namespace
