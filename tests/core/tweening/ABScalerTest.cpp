#include <gtest/gtest.h>

#include "core/tweening/ABScaler.h"
#include "core/update/UpdateSystem.h"
#include "TweenTestSupport.h"

namespace {

using Tweening::ABScaler;
using Tweening::ABState;
using Tweening::TweenType;
using UpdateSys::UpdateSystem;

class ABScalerTest : public ::testing::Test {
protected:
    // A scaler between scale 0 (A) and 1 (B) on its own object, which starts at A.
    ABScaler& Scaler(TweenType type, float duration = 1.0f) {
        engine::Transform& t = Tests::Place(world, "Cell", {0, 0, 0});
        t.SetLocalScale(glm::vec3(0.0f));
        auto* s = t.GetSceneObject().AddComponent<ABScaler>();
        s->_objToScale = &t;
        s->_scaleA = glm::vec3(0.0f);
        s->_scaleB = glm::vec3(1.0f);
        s->_tweenType = type;
        s->_durationToA = s->_durationToB = duration;
        events.Watch(*s);
        return *s;
    }
    static float X(const ABScaler& s) { return s._objToScale->LocalScale().x; }

    Tests::TestWorld world;
    Tests::TweenEvents events;
};

TEST_F(ABScalerTest, WaitsOutItsDelayThenRunsFromTheOtherStateAndReportsTheArrivalOnce) {
    ABScaler& s = Scaler(TweenType::Lerp);
    s._delayBeforeB = 0.5f;
    s.DoB();
    EXPECT_TRUE(s.IsRunning);
    world.Frames(29);  // 0.48 s
    EXPECT_EQ(X(s), 0.0f);
    world.Frames(12);  // ~0.2 s into the tween
    EXPECT_GT(X(s), 0.1f);
    EXPECT_LT(X(s), 0.35f);
    EXPECT_TRUE(events.seen.empty());
    world.Frames(120);
    EXPECT_EQ(events.Milestones(), std::vector<std::string>{"B"});
    EXPECT_EQ(s.CurrentState(), ABState::BState);
    EXPECT_FALSE(s.IsRunning);
    EXPECT_FALSE(UpdateSystem::IsLive(&s));
    // Within the squared tolerance of 0.1 over three axes: at least 1 - sqrt(0.1 / 3).
    EXPECT_GE(X(s), 0.817f);
}

TEST_F(ABScalerTest, PausedUpdatesMoveOnlyWhatRunsOnTheEngineClock) {
    struct Case {
        TweenType type;
        bool ignoreUpdateTimeScale;
        bool moves;
    } cases[] = {
        {TweenType::MoveTowards, true, true},    // its own frame time replaces the paused delta
        {TweenType::MoveTowards, false, false},  // steps on the update delta, 0 while paused
        {TweenType::Lerp, false, true},          // time-based: game time runs on under the pause
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " ignore " << c.ignoreUpdateTimeScale);
        ABScaler& s = Scaler(c.type);
        s._ignoreUpdateTimeScale = c.ignoreUpdateTimeScale;
        UpdateSystem::SetIsPaused(true);
        s.DoB();
        world.Frames(10);
        EXPECT_EQ(X(s) > 0.0f, c.moves);
        UpdateSystem::SetIsPaused(false);
        s.Stop();
    }
}

TEST_F(ABScalerTest, LoopReportsEachEndAndTurnsUntilItsCountIsUsedUp) {
    ABScaler& s = Scaler(TweenType::MoveTowards, 600.0f);  // one frame per leg
    s._loop = true;
    s._loopCount = 2;
    s.DoB();
    EXPECT_EQ(s.LoopCount, 2);
    world.Frames(10);
    // Two turns, then the third arrival turns once more and stops.
    EXPECT_EQ(events.Milestones(), (std::vector<std::string>{"B", "A", "B"}));
    EXPECT_EQ(s.CurrentState(), ABState::AState);  // a loop does not keep the state it touches
    EXPECT_FALSE(UpdateSystem::IsLive(&s));
    EXPECT_EQ(X(s), 1.0f);

    // DoA copies the count afresh: a second loop runs as long as the first.
    events.seen.clear();
    s.DoA();
    world.Frames(10);
    EXPECT_EQ(events.Milestones(), (std::vector<std::string>{"A", "B", "A"}));
}

TEST_F(ABScalerTest, ForceJumpsReportsAndLeavesARunningTweenGoing) {
    ABScaler& s = Scaler(TweenType::Lerp, 0.2f);
    s._delayBeforeA = 0.1f;
    s.ForceB();
    EXPECT_EQ(X(s), 1.0f);
    EXPECT_EQ(s.CurrentState(), ABState::BState);
    EXPECT_EQ(events.Milestones(), std::vector<std::string>{"B"});
    EXPECT_FALSE(UpdateSystem::IsLive(&s));

    s.DoA();
    world.Frames(1);
    s.ForceB();  // mid-delay
    world.Frames(60);
    EXPECT_EQ(events.Milestones(), (std::vector<std::string>{"B", "B", "A"}));
    EXPECT_LE(X(s), 0.19f);  // within the squared tolerance of 0.1 over three axes
    EXPECT_EQ(s.CurrentState(), ABState::AState);
}

TEST_F(ABScalerTest, BackEasingSwingsPastBothStatesButNeverBelowZeroScale) {
    ABScaler& s = Scaler(TweenType::InOutBack, 1.0f);
    s._sqrTolerance = 0.0f;
    s.DoB();
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 80; ++i) {
        world.Frames(1);
        lowest = std::min(lowest, X(s));
        highest = std::max(highest, X(s));
    }
    EXPECT_EQ(lowest, 0.0f);  // the early swing below A is clamped
    EXPECT_GT(highest, 1.05f);
    EXPECT_EQ(X(s), 1.0f);
    EXPECT_EQ(events.Milestones(), std::vector<std::string>{"B"});
}

TEST_F(ABScalerTest, DisablingStopsIt) {
    ABScaler& s = Scaler(TweenType::Lerp);
    s.DoB();
    world.Frames(5);
    const float at = X(s);
    s.SetEnabled(false);
    world.Frames(30);
    EXPECT_EQ(X(s), at);
    EXPECT_FALSE(s.IsRunning);
    EXPECT_FALSE(UpdateSystem::IsLive(&s));
}

}  // namespace
