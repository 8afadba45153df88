/*
 * Checks the periodic pass in which the auto pooler takes back elements that report themselves
 * available. The tests take probes through PoolingExt::AutoPool, set their flags by hand and run
 * frames until a pass is due. They cover the timing of the pass, disabling, and errors thrown by
 * elements.
 */
#include <gtest/gtest.h>

#include "PoolTestSupport.h"
#include "core/update/UpdateSystem.h"
#include "engine/log/Log.h"

namespace {

using Pooling::PoolingExt;
using PoolTests::PoolProbe;

class AutoPoolerTest : public ::testing::Test {
protected:
    PoolTests::PoolWorld w;
    const engine::Template* spark = w.Probe("Spark");
    static constexpr float kStep = 0.02f;

    // Runs frames until the probe has been returned or `seconds` of game time passed.
    void RunUntilReturned(PoolProbe* p, double seconds) {
        // Whole frames are run, so the end can be overshot by one frame. The loop also ends on a
        // timeout, so callers must still check IsCommissioned.
        const double end = w.world.engine.GetClock().Time() + seconds;
        while (p->IsCommissioned() && w.world.engine.GetClock().Time() < end) w.Frames(1);
    }
};

TEST_F(AutoPoolerTest, AnAvailableElementIsReturnedWithinTheIntervalPlusOneStepAlsoWhilePaused) {
    UpdateSys::UpdateSystem::SetIsPaused(true);
    w.Frames(1);  // the pooler starts counting
    PoolProbe* first = PoolingExt::AutoPool<PoolProbe>(spark, glm::vec3(0));
    first->available = true;
    RunUntilReturned(first, 6);
    ASSERT_FALSE(first->IsCommissioned());
    // An absolute fixed time. Comparing it with 5.0 below works because every test starts with a
    // fresh engine; 1e-6 absorbs rounding in the summed steps.
    const double firstPass = first->returnedAt;
    EXPECT_LE(firstPass, 5.0 + kStep + 1e-6);

    // Available right after a pass: the worst case waits a whole interval.
    PoolProbe* second = PoolingExt::AutoPool<PoolProbe>(spark, glm::vec3(0));
    EXPECT_EQ(second, first);  // taken again from the pool
    // Decommission cleared the flag, so it has to be set again for the second round.
    second->available = true;
    RunUntilReturned(second, 6);
    ASSERT_FALSE(second->IsCommissioned());
    EXPECT_GE(second->returnedAt - firstPass, 5.0 - kStep);
    EXPECT_LE(second->returnedAt - firstPass, 5.0 + kStep + 1e-6);
    EXPECT_EQ(w.PoolOf(*w.autoPooler, spark).AvailableElementsCount(), 1u);
}

TEST_F(AutoPoolerTest, ElementsStillWorkingAreLeftInUse) {
    PoolProbe* busy = PoolingExt::AutoPool<PoolProbe>(spark, glm::vec3(0));
    PoolProbe* done = PoolingExt::AutoPool<PoolProbe>(spark, glm::vec3(0));
    done->available = true;
    // 360 frames of 1/60 s are six seconds, enough for one pass at the five-second interval.
    w.Frames(6 * 60);
    EXPECT_TRUE(busy->IsCommissioned());
    EXPECT_FALSE(done->IsCommissioned());
}

TEST_F(AutoPoolerTest, TheIntervalComesFromContentAndIsCountedInPhysicsSteps) {
    w.autoPooler->MoveBackToPoolEachX = 1.0f;
    w.Frames(1);
    PoolProbe* p = PoolingExt::AutoPool<PoolProbe>(spark, glm::vec3(0));
    p->available = true;
    w.world.engine.GetClock().SetTimeScale(0.5f);  // half as many steps per frame: twice the frames
    // 100 frames at half speed give about 0.83 s, short of the one-second interval; the 25 frames
    // below bring it to about 1.04 s.
    w.Frames(100);
    EXPECT_TRUE(p->IsCommissioned());
    w.Frames(25);
    EXPECT_FALSE(p->IsCommissioned());
}

TEST_F(AutoPoolerTest, DisablingTheAutoPoolerEndsAutomaticReturnsForGood) {
    w.Frames(1);
    PoolProbe* p = PoolingExt::AutoPool<PoolProbe>(spark, glm::vec3(0));
    p->available = true;
    // The first frame has already started the counting, so this interrupts a running routine.
    // Enabling again does not restart it.
    w.autoPooler->SetEnabled(false);
    w.Frames(6 * 60);
    EXPECT_TRUE(p->IsCommissioned());
    w.autoPooler->SetEnabled(true);
    w.Frames(6 * 60);
    EXPECT_TRUE(p->IsCommissioned());
    // Explicit returns still work.
    p->Decommission(false);
    EXPECT_EQ(w.PoolOf(*w.autoPooler, spark).AvailableElementsCount(), 1u);
}

TEST_F(AutoPoolerTest, AnErrorStopsThePassAndIsLoggedWithThePoolersName) {
    w.Frames(1);
    PoolProbe* broken = PoolingExt::AutoPool<PoolProbe>(spark, glm::vec3(0));
    broken->throwOnAvailable = true;
    engine::LogCapture log;
    w.Frames(6 * 60);
    EXPECT_TRUE(log.Contains("AutoPooler:: (AutoPooler)  Internal object error thrown: boom"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(AutoPoolerTest, AnElementThatFailsToReturnDoesNotHoldUpTheOthers) {
    w.Frames(1);
    PoolProbe* stuck = PoolingExt::AutoPool<PoolProbe>(spark, glm::vec3(0));
    PoolProbe* a = PoolingExt::AutoPool<PoolProbe>(spark, glm::vec3(0));
    PoolProbe* b = PoolingExt::AutoPool<PoolProbe>(spark, glm::vec3(0));
    stuck->available = a->available = b->available = true;
    // The probe throws before it changes any state, so it stays commissioned while a and b are
    // returned.
    stuck->throwOnDecommission = true;
    engine::LogCapture log;
    w.Frames(11 * 60);  // two passes
    EXPECT_TRUE(log.Contains("Internal object error thrown: stuck"));
    EXPECT_FALSE(a->IsCommissioned());
    EXPECT_FALSE(b->IsCommissioned());
    EXPECT_TRUE(stuck->IsCommissioned());
    // Destroying an element that is waiting for a pass leaves no dangling entry.
    w.Scene().Destroy(stuck->gameObject());
    // Long enough for another pass with the element gone; running through it is the check.
    w.Frames(6 * 60);
}

}  // namespace
