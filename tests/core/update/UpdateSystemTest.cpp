/*
 * Checks how the static UpdateSystem calls registered objects in its update, fixed and late phases
 * as the world's frames advance. Starts and stops take hold at the next tick, while destruction
 * must take effect at once, even in the middle of a tick. Small recording objects store what they
 * were handed, and the tests read those records after a known number of frames. The world is a
 * fixture member and so outlives the tests' local objects, which rely on being dropped from the
 * system when they are destroyed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/update/UpdateSystem.h"
#include "engine/log/Log.h"
#include "support/AllocationCounter.h"
#include "support/TestWorld.h"

using UpdateSys::UpdateSystem;

namespace {

struct Recorder : UpdateSys::IUpdatable, UpdateSys::IFixedUpdatable, UpdateSys::ILateUpdatable {
    std::vector<float> updates, fixeds, lates;
    std::function<void(Recorder&)> onUpdate;
    void OnSystemUpdate(float dt) override {
        // The delta is stored before the callback runs, so a tick in which the object stops itself
        // or destroys another still counts.
        updates.push_back(dt);
        if (onUpdate) onUpdate(*this);
    }
    void OnSystemFixedUpdate(float dt) override { fixeds.push_back(dt); }
    void OnSystemLateUpdate(float dt) override { lates.push_back(dt); }
};

// The count goes up before the throw, so it shows how often the object was called even though no
// call finishes normally.
struct Thrower : UpdateSys::IUpdatable {
    int calls = 0;
    void OnSystemUpdate(float) override {
        ++calls;
        throw std::runtime_error("boom");
    }
};

class UpdateSystemTest : public ::testing::Test {
protected:
    Tests::TestWorld world;
};

TEST_F(UpdateSystemTest, RegistrationTakesEffectAtTheNextTickAndTheLastCallDecides) {
    Recorder startStop, stopStart, twice;
    UpdateSystem::StartUpdate(&startStop);
    UpdateSystem::StopUpdate(&startStop);
    UpdateSystem::StopUpdate(&stopStart);
    UpdateSystem::StartUpdate(&stopStart);
    UpdateSystem::StartUpdate(&twice);
    UpdateSystem::StartUpdate(&twice);
    // Both pairs were settled before this first tick, so the final call wins whatever came before
    // it. Two starts still mean one call per tick: 2 calls in 2 frames, not 4.
    world.Frames(2);
    EXPECT_TRUE(startStop.updates.empty());
    EXPECT_EQ(stopStart.updates.size(), 2u);
    EXPECT_EQ(twice.updates.size(), 2u);
}

TEST_F(UpdateSystemTest, ObjectStartedDuringATickIsFirstCalledInTheNextTick) {
    Recorder late, starter;
    // The starter registers the same object again in the second tick, which must not add a second
    // call there.
    starter.onUpdate = [&](Recorder&) { UpdateSystem::StartUpdate(&late); };
    UpdateSystem::StartUpdate(&starter);
    world.Frames(1);
    EXPECT_TRUE(late.updates.empty());
    world.Frames(1);
    EXPECT_EQ(late.updates.size(), 1u);
}

TEST_F(UpdateSystemTest, ObjectThatStopsItselfIsNotCalledAgain) {
    Recorder self;
    self.onUpdate = [](Recorder& r) { UpdateSystem::StopUpdate(&r); };
    UpdateSystem::StartUpdate(&self);
    world.Frames(3);
    EXPECT_EQ(self.updates.size(), 1u);
}

TEST_F(UpdateSystemTest, ThrowingObjectIsCalledOnceLoggedOnceAndOthersGoOn) {
    engine::LogCapture log;
    Thrower thrower;
    Recorder other;
    UpdateSystem::StartUpdate(&thrower);
    UpdateSystem::StartUpdate(&other);
    world.Frames(3);
    EXPECT_EQ(thrower.calls, 1);
    EXPECT_EQ(other.updates.size(), 3u);
    // This must be a fatal check, because the next lines read the first captured line, which would
    // not exist if nothing was logged.
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    const std::string& line = log.Lines()[0].text;
    // rfind with position 0 can only match at the very start, so this is a prefix test. The stack
    // text after it varies and is left open.
    EXPECT_EQ(line.rfind("[Update] Unhandled ex:: boom Stack: ", 0), 0u) << line;
}

TEST_F(UpdateSystemTest, PausedTicksHandZeroAndUnpausingRestoresTheEngineDelta) {
    Recorder r;
    UpdateSystem::StartUpdate(&r);
    UpdateSystem::StartFixedUpdate(&r);
    UpdateSystem::StartLateUpdate(&r);
    UpdateSystem::SetIsPaused(true);
    world.Frames(3);
    // Pausing does not stop the ticks: all three still arrive, with a delta of zero.
    ASSERT_EQ(r.updates.size(), 3u);
    for (float dt : r.updates) EXPECT_EQ(dt, 0.0f);
    for (float dt : r.lates) EXPECT_EQ(dt, 0.0f);
    // Fixed ticks do not line up with frames, so only their presence is required. It also keeps
    // the loop below from passing on an empty list.
    ASSERT_FALSE(r.fixeds.empty());
    for (float dt : r.fixeds) EXPECT_EQ(dt, 0.0f);
    UpdateSystem::SetIsPaused(false);
    world.Frames(1);
    EXPECT_FLOAT_EQ(r.updates.back(), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(r.lates.back(), 1.0f / 60.0f);
}

TEST_F(UpdateSystemTest, FixedTicksFollowGameTimeInStepsOfTheFixedLength) {
    Recorder r;
    UpdateSystem::StartFixedUpdate(&r);
    world.Frames(60);  // one second of frames: 50 steps of 0.02
    // A frame of 1/60 second is shorter than a 0.02 second step, so no frame needs two steps and
    // 10 of the 60 have none.
    EXPECT_EQ(r.fixeds.size(), 50u);
    for (float dt : r.fixeds) EXPECT_FLOAT_EQ(dt, 0.02f);
}

TEST_F(UpdateSystemTest, DestroyedObjectIsForgottenInsteadOfCalled) {
    auto* r = new Recorder();
    UpdateSystem::StartUpdate(r);
    world.Frames(1);
    EXPECT_EQ(UpdateSystem::UpdatableCount(), 1u);
    // The object is deleted without a StopUpdate. The count must drop right here, before another
    // tick could reach the freed memory.
    delete r;
    EXPECT_EQ(UpdateSystem::UpdatableCount(), 0u);
    world.Frames(1);  // would crash (or trip the sanitizer) if it were still called
}

TEST_F(UpdateSystemTest, ObjectDestroyedByAnotherDuringATickIsSkipped) {
    auto* victim = new Recorder();
    Recorder killer;
    killer.onUpdate = [&](Recorder&) {
        delete victim;
        // The killer runs again in the second frame. Clearing the pointer turns that second delete
        // into a harmless delete of null.
        victim = nullptr;
    };
    // The killer is registered first, so the victim is still waiting for its call in the same tick
    // when it is deleted.
    UpdateSystem::StartUpdate(&killer);
    UpdateSystem::StartUpdate(victim);
    world.Frames(2);
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(UpdateSystem::UpdatableCount(), 1u);
}

}  // namespace

namespace {
struct Counter : UpdateSys::IUpdatable, UpdateSys::ILateUpdatable {
    int calls = 0;
    void OnSystemUpdate(float) override { ++calls; }
    void OnSystemLateUpdate(float) override { ++calls; }
};
}  // namespace

TEST_F(UpdateSystemTest, ALevelsWorthOfRegistrationsNeverAllocates) {
    // The vector gets its full size up front and does not grow, so the addresses handed to the
    // system stay valid.
    std::vector<Counter> objects(400);
    world.Frames(1);
    long allocations = 0;
    {
        // Only the 800 registrations, the late stops and two frames fall inside this scope;
        // building the objects and checking the results stay outside it.
        Tests::AllocationCounter counter;
        for (Counter& o : objects) {
            UpdateSystem::StartUpdate(&o);
            UpdateSystem::StartLateUpdate(&o);
        }
        world.Frames(1);
        for (Counter& o : objects) UpdateSystem::StopLateUpdate(&o);
        world.Frames(1);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    // The first frame adds an update and a late update; the second adds only an update, because
    // the late registrations were stopped in between.
    EXPECT_EQ(objects.front().calls, 3);  // two updates and one late update
}
