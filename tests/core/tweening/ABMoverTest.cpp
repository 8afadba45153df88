/*
 * Tests the movers that carry an object between points A and B, one working on world positions and
 * the other on local ones. Each fixture places the object and its points, fills in the mover and
 * attaches an event recorder. A test then calls a Do or Force method, runs frames and compares the
 * recorded milestones and the final position. The local mover is also tested for looping, for
 * starting when it is enabled and for a speed drawn anew on each leg.
 */
#include <gtest/gtest.h>

#include "core/tweening/ABLocalMover.h"
#include "core/tweening/ABMover.h"
#include "core/update/UpdateSystem.h"
#include "engine/random/Random.h"
#include "TweenTestSupport.h"

namespace {

using Tweening::ABLocalMover;
using Tweening::ABMover;
using Tweening::TweenType;
using UpdateSys::UpdateSystem;

class ABMoverTest : public ::testing::Test {
protected:
    ABMover& Mover(TweenType type) {
        engine::Transform& obj = Tests::Place(world, "Mover", {0, 0, 0});
        auto* m = obj.GetSceneObject().AddComponent<ABMover>();
        m->_objToMove = &obj;
        m->_pointA = &Tests::Place(world, "A", {0, 0, 0});
        m->_pointB = &Tests::Place(world, "B", {0, 0, 10});
        m->_tweenType = type;
        events.Watch(*m);
        return *m;
    }

    Tests::TestWorld world;
    Tests::TweenEvents events;
};

TEST_F(ABMoverTest, MovesToThePointPlusOffsetAndReportsStartStepsAndArrival) {
    ABMover& m = Mover(TweenType::MoveTowards);
    m._duration = 6.0f;  // units per second: 0.1 per frame
    m._delayBeforeB = 0.25f;
    m.PointBOffset = {0, 1, 0};
    EXPECT_FLOAT_EQ(m._sqrTolerance, 0.01f);  // filled from _tolerance 0.1 at creation
    m.DoB();
    EXPECT_TRUE(m.IsRunning);
    // 14 frames are about 0.233 s, still within the delay of 0.25 s, so the object has not moved.
    world.Frames(14);
    EXPECT_EQ(m._objToMove->Position(), glm::vec3(0, 0, 0));
    world.Frames(200);
    EXPECT_EQ(events.Milestones(), (std::vector<std::string>{"started", "B", "complete"}));
    // The way is about 10.05 units long, so at 0.1 per frame it takes some 100 steps; the lower
    // bound leaves room for stopping within the tolerance.
    EXPECT_GT(events.Count("tween"), 90);
    const glm::vec3 p = m._objToMove->Position();
    EXPECT_NEAR(p.y, 1.0f, 0.1f);
    EXPECT_NEAR(p.z, 10.0f, 0.1f);
    EXPECT_FALSE(m.IsRunning);
    EXPECT_FALSE(UpdateSystem::IsLive(&m));
    EXPECT_EQ(m.CurrentState(), Tweening::ABState::AState);  // movers do not keep the state
}

TEST_F(ABMoverTest, FollowsAMovingPointAndStopForgetsTheDestination) {
    ABMover& m = Mover(TweenType::Lerp);
    m.DoB();
    world.Frames(30);
    // The point moves while the mover is under way. The mover reads its position again as it goes
    // instead of keeping a copy from the start, so it ends at the new x.
    m._pointB->SetPosition({5, 0, 10});
    world.Frames(200);
    EXPECT_NEAR(m._objToMove->Position().x, 5.0f, 0.1f);

    m.DoA();
    world.Frames(2);
    m.Stop();
    const glm::vec3 stoppedAt = m._objToMove->Position();
    m.OnSystemUpdate(1.0f / 60.0f);  // a late update of a stopped mover goes nowhere
    EXPECT_EQ(m._objToMove->Position(), stoppedAt);
    EXPECT_FALSE(m.IsRunning);
}

TEST_F(ABMoverTest, ForcePlacesOnThePointItselfAndNeedsBothEnds) {
    ABMover& m = Mover(TweenType::Lerp);
    // DoB would aim at the point plus this offset, whereas ForceB places the object on the point
    // itself, so y stays 0.
    m.PointBOffset = {0, 3, 0};
    m.ForceB();
    EXPECT_EQ(m._objToMove->Position(), glm::vec3(0, 0, 10));
    EXPECT_EQ(events.Milestones(), (std::vector<std::string>{"B", "complete"}));

    events.seen.clear();
    // Without point A, ForceA leaves the object where it is and reports nothing.
    m._pointA = nullptr;
    m.ForceA();
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(m._objToMove->Position(), glm::vec3(0, 0, 10));
}

class ABLocalMoverTest : public ::testing::Test {
protected:
    // Points and the moved object share one parent, so local positions compare.
    ABLocalMover& Mover(bool loop, bool runSeparately = false) {
        // The root stands at x = 100, so the local and world positions of its children differ; the
        // tests below read the local ones.
        engine::Transform& root = Tests::Place(world, "Root", {100, 0, 0});
        engine::Transform& obj = Tests::Place(world, "Bird", {0, 0, 0}, &root);
        // With _runSeparately set, enabling is what starts the move, so the points, the speed and
        // the event recorder have to be in place before the object is switched on.
        obj.GetSceneObject().SetActive(false);
        auto* m = obj.GetSceneObject().AddComponent<ABLocalMover>();
        m->_objToMove = &obj;
        m->_pointA = &Tests::Place(world, "A", {0, 0, 0}, &root);
        m->_pointB = &Tests::Place(world, "B", {0, 2, 0}, &root);
        // Equal ends leave nothing to chance: the 2 units between the points take about 10 frames
        // on each leg.
        m->_minMaxSpeed = {12.0f, 12.0f};  // 0.2 per frame
        m->_loop = loop;
        m->_runSeparately = runSeparately;
        events.Watch(*m);
        obj.GetSceneObject().SetActive(true);
        return *m;
    }

    Tests::TestWorld world;
    Tests::TweenEvents events;
};

TEST_F(ABLocalMoverTest, ACallTowardsTheStateItRestsAtDoesNothing) {
    ABLocalMover& m = Mover(false);
    // The object already lies on A, but the mover has not yet arrived there by its own account, so
    // this first call runs and reports. The second call finds the state reached and does nothing.
    m.DoA();
    world.Frames(3);
    EXPECT_EQ(events.Milestones(), (std::vector<std::string>{"started", "A", "complete"}));
    m.DoA();
    world.Frames(3);
    EXPECT_EQ(events.Milestones(), (std::vector<std::string>{"started", "A", "complete"}));
    EXPECT_FALSE(UpdateSystem::IsLive(&m));

    m.DoB();
    world.Frames(30);
    EXPECT_EQ(events.Milestones(), (std::vector<std::string>{"started", "A", "complete", "started", "B", "complete"}));
    EXPECT_NEAR(m._objToMove->LocalPosition().y, 2.0f, 0.1f);
}

TEST_F(ABLocalMoverTest, RunSeparatelyLoopsFromTheEnableAndForceStopsIt) {
    ABLocalMover& m = Mover(true, true);
    EXPECT_TRUE(m.IsRunning);  // enabling set it off towards B
    world.Frames(60);          // legs of about 10 frames
    const auto ms = events.Milestones();
    // Nine entries are one "started" and four legs of two events each; a loop reports its start
    // once, not on each turn.
    ASSERT_GE(ms.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(ms.begin(), ms.begin() + 9),
              (std::vector<std::string>{"started", "B", "complete", "A", "complete", "B", "complete", "A", "complete"}));
    EXPECT_TRUE(m.IsRunning);

    events.seen.clear();
    // Ends the loop as well as placing the object: the 30 frames that follow would hold about
    // three more legs, yet no further event comes.
    m.ForceA();
    world.Frames(30);
    EXPECT_EQ(events.Milestones(), (std::vector<std::string>{"A", "complete"}));
    EXPECT_EQ(m._objToMove->LocalPosition(), glm::vec3(0, 0, 0));
    EXPECT_FALSE(m.IsRunning);
}

TEST_F(ABLocalMoverTest, EachLegDrawsItsSpeedFromTheRange) {
    // A fixed seed draws the same speeds on each run, which keeps the comparison of leg lengths
    // repeatable.
    engine::Random::Seed(5);
    ABLocalMover& m = Mover(true);
    m._minMaxSpeed = {6.0f, 24.0f};
    m._tweenType = TweenType::MoveTowards;
    std::vector<int> legFrames;
    int frames = 0;
    // Both handlers note the frame of their arrival in one list, so the difference between
    // neighbouring entries is the length of a leg in frames.
    m.OnAReached.Subscribe([&] { legFrames.push_back(frames); });
    m.OnBReached.Subscribe([&] { legFrames.push_back(frames); });
    m.DoB();
    for (; frames < 400 && legFrames.size() < 8; ++frames) world.Frames(1);
    ASSERT_EQ(legFrames.size(), 8u);
    int shortest = 1000, longest = 0;
    // Starts at 1 because a length needs two arrivals: eight arrivals give seven legs to compare.
    for (size_t i = 1; i < legFrames.size(); ++i) {
        const int len = legFrames[i] - legFrames[i - 1];
        shortest = std::min(shortest, len);
        longest = std::max(longest, len);
        EXPECT_GE(len, 4);   // 24 units/s covers 1.9 units in 5 frames
        EXPECT_LE(len, 21);  // 6 units/s in 20
    }
    // At least two legs must differ in length, since the speed is drawn for each leg and not once
    // for the whole loop.
    EXPECT_LT(shortest, longest);
}

}  // namespace
