/*
 * Tests the colour tweener through the update system with a real renderer, and the fade timeline
 * by itself, without a fader or a world. A colour test starts a tween with DoB, lets frames pass
 * and then looks at the renderer's colour and the recorded events. The timeline tests go through a
 * small struct that keeps the clock and the opacity and hands both to Advance once per frame.
 */
#include <gtest/gtest.h>

#include "core/tweening/ABColorTweener.h"
#include "core/tweening/FadeTimeline.h"
#include "core/tweening/TweenExt.h"
#include "core/update/UpdateSystem.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "TweenTestSupport.h"

namespace {

using Tweening::ABColorTweener;
using Tweening::ABState;
using Tweening::FadeSettings;
using Tweening::FadeTimeline;
using Tweening::TweenType;
using UpdateSys::UpdateSystem;

class ABColorTweenerTest : public ::testing::Test {
protected:
    ABColorTweener& Tweener(TweenType type) {
        engine::SceneObject& o = world.Scene().CreateObject("Sign");
        renderer = o.AddComponent<engine::MeshRenderer>();
        renderer->color = {1, 1, 1, 1};
        auto* t = o.AddComponent<ABColorTweener>();
        t->_graphicToTween = renderer;
        t->_aColor = {1, 1, 1, 1};
        // Alpha differs from the A colour as well as green and blue, so the tween has to carry the
        // opacity too.
        t->_bColor = {1, 0, 0, 0.5f};
        t->_tweenType = type;
        events.Watch(*t);
        return *t;
    }

    Tests::TestWorld world;
    Tests::TweenEvents events;
    engine::MeshRenderer* renderer = nullptr;
};

TEST_F(ABColorTweenerTest, LerpsFromTheCurrentColourUntilWithinItsTinyTolerance) {
    ABColorTweener& t = Tweener(TweenType::Lerp);
    t.DoB();
    world.Frames(30);
    // From the current colour each frame, so past the straight line's halfway mark.
    EXPECT_LT(renderer->color.g, 0.5f);
    EXPECT_GT(renderer->color.g, 0.0f);
    world.Frames(40);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(renderer->color[c], t._bColor[c], 1e-5f);
    EXPECT_EQ(events.Milestones(), std::vector<std::string>{"B"});
    EXPECT_FALSE(UpdateSystem::IsLive(&t));
    EXPECT_EQ(t.CurrentState(), ABState::AState);  // the colour tweener does not keep the state

    // Forcing sets the colour at once, with no frame in between, and still reports the arrival at
    // A.
    t.ForceA();
    EXPECT_EQ(renderer->color, t._aColor);
    EXPECT_EQ(events.Milestones(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(ABColorTweenerTest, BackEasingHasNoColourStepSoTheUpdateSystemDropsIt) {
    engine::LogCapture log;
    ABColorTweener& t = Tweener(TweenType::InOutBack);
    t.DoB();
    world.Frames(3);
    EXPECT_EQ(renderer->color, glm::vec4(1, 1, 1, 1));
    EXPECT_FALSE(UpdateSystem::IsLive(&t));
    // The update system catches the exception from the first step, logs it and removes the
    // tweener; one error over three frames shows that it was not called again.
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_NE(log.Lines()[0].text.find("[Update] Unhandled ex:: "), std::string::npos);
    EXPECT_TRUE(events.seen.empty());
}

// The canvas fader's timing, driven frame by frame as the fader will drive it.
struct Fade {
    FadeSettings settings;
    FadeTimeline timeline;
    float opacity = 0.0f;
    double now = 0.0;
    int arrivals = 0;

    // One frame of 1/60 s of game time; `paused` zeroes the update delta.
    FadeTimeline::Step Frame(bool paused = false) {
        const float dt = 1.0f / 60.0f;
        now += dt;
        // Advance gets the update delta, which is 0 under a pause, and the frame time, which is
        // not. `now` moves on in both cases, so a delay also runs out during a pause. The opacity
        // is updated in place.
        const auto step = timeline.Advance(settings, paused ? 0.0f : dt, dt, now, opacity);
        arrivals += step == FadeTimeline::Step::Arrived;
        return step;
    }
};

TEST(FadeTimeline, DelayHoldsTheOpacityThenLerpFadesToTheDestination) {
    Fade f;
    f.settings._tweenType = TweenType::Lerp;
    f.settings._tolerance = 0.01f;
    f.timeline.Begin(ABState::BState, 1.0f, 1.0f, 0.5f, f.now);
    // The delay of 0.5 s is 30 frames; after 29 of them, about 0.483 s, the timeline must still be
    // waiting.
    for (int i = 0; i < 29; ++i) EXPECT_EQ(f.Frame(), FadeTimeline::Step::Waiting);
    EXPECT_EQ(f.opacity, 0.0f);
    int frames = 29;
    // The limit of 200 frames ends the loop if the fade does not arrive, and the check on
    // `arrivals` then fails.
    while (f.arrivals == 0 && frames < 200) {
        f.Frame();
        ++frames;
    }
    EXPECT_EQ(f.arrivals, 1);
    EXPECT_GE(f.opacity, 0.99f);
    EXPECT_GT(frames, 31);  // fading started only after the delay
    EXPECT_EQ(f.timeline._nextState, ABState::BState);
}

TEST(FadeTimeline, PauseStopsTheStepOnlyWhenTheFaderFollowsTheUpdateDelta) {
    for (bool ignore : {true, false}) {
        SCOPED_TRACE(testing::Message() << "ignore " << ignore);
        Fade f;
        f.settings._tweenType = TweenType::MoveTowards;
        f.settings._ignoreUpdateTimeScale = ignore;
        f.timeline.Begin(ABState::BState, 1.0f, 2.0f, 0.1f, f.now);
        for (int i = 0; i < 20; ++i) f.Frame(/*paused=*/true);
        // The 0.1 s delay uses up 6 of the 20 frames, and the other 14 at 2 per second give about
        // 0.467. The tolerance of 0.04 allows for one frame more or less, which is 0.033.
        if (ignore) EXPECT_NEAR(f.opacity, 2.0f * (20 - 6) / 60.0f, 0.04f);
        else EXPECT_EQ(f.opacity, 0.0f);
    }
}

TEST(FadeTimeline, BackEasingHasNoOpacityStep) {
    Fade f;
    f.settings._tweenType = TweenType::InOutBack;
    f.timeline.Begin(ABState::AState, 0.0f, 1.0f, 0.0f, f.now);
    // With no delay the first frame already takes a step, and the exception reaches the caller
    // directly because no update system stands in between.
    EXPECT_THROW(f.Frame(), Tweening::NotImplementedError);
}

}  // namespace
