// The tweeners of screen panels: the canvas fader, the anchored mover and the
// offset tweener, driven through the real update system frame by frame.
#include <gtest/gtest.h>

#include "core/tweening/ABAnchoredMover.h"
#include "core/tweening/ABCanvasFader.h"
#include "core/tweening/ABOffsetTweener.h"
#include "core/update/UpdateSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "TweenTestSupport.h"

namespace {

using Tweening::ABAnchoredMover;
using Tweening::ABCanvasFader;
using Tweening::ABOffsetTweener;
using Tweening::ABState;
using Tweening::TweenType;
using UpdateSys::UpdateSystem;

// Fixture for the canvas fader. `group` refers to the panel created last, so after a second call
// to Fader the checks on it concern the new panel.
class ABCanvasFaderTest : public ::testing::Test {
protected:
    ABCanvasFader& Fader(TweenType type) {
        engine::SceneObject& panel = world.Scene().CreateObject("Panel");
        group = panel.AddComponent<engine::CanvasGroup>();
        group->alpha = 0.0f;
        // The fader lives beside the panel, so switching the panel off does not stop it.
        auto* f = world.Scene().CreateObject("Fader").AddComponent<ABCanvasFader>();
        // The fader is given the group, whose alpha it changes, and separately the object that it
        // switches on or off.
        f->_cg = group;
        f->_cgGO = &panel;
        f->_tweenType = type;
        events.Watch(*f);
        return *f;
    }
    engine::SceneObject& Panel() { return group->GetSceneObject(); }

    Tests::TestWorld world;
    Tests::TweenEvents events;
    engine::CanvasGroup* group = nullptr;
};

TEST_F(ABCanvasFaderTest, DelayHoldsTheOpacityThenLerpArrivesOnceAndAppliesTheBOptions) {
    ABCanvasFader& f = Fader(TweenType::Lerp);
    f._delayBeforeB = 0.5f;
    f._durationSpeedToB = 0.5f;
    f._tolerance = 0.01f;
    f._enableInteractivityOnB = true;
    f._disableGOOnB = true;  // disabling wins over enabling on B
    f._enableGOOnB = true;
    group->interactable = group->blocksPointer = false;
    f.DoB();
    EXPECT_TRUE(group->interactable);  // the enable options apply as it sets off
    // 29 frames are about 0.483 s, within the 0.5 s delay: the opacity stands still and no event
    // is sent, although the interactivity option has already been applied.
    world.Frames(29);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_TRUE(events.seen.empty());
    world.Frames(60);
    EXPECT_NEAR(group->alpha, 1.0f, 0.01f);
    EXPECT_EQ(events.Milestones(), std::vector<std::string>{"B"});
    EXPECT_EQ(f.CurrentState(), ABState::BState);
    EXPECT_FALSE(UpdateSystem::IsLive(&f));
    EXPECT_FALSE(Panel().ActiveSelf());
    EXPECT_TRUE(group->blocksPointer);
}

TEST_F(ABCanvasFaderTest, UnderAPauseOnlyAFaderOnTheEngineClockMoves) {
    for (bool ignore : {true, false}) {
        SCOPED_TRACE(testing::Message() << "ignore " << ignore);
        ABCanvasFader& f = Fader(TweenType::MoveTowards);
        f._ignoreUpdateTimeScale = ignore;
        f._durationSpeedToB = 2.0f;
        UpdateSystem::SetIsPaused(true);
        f.DoB();
        // At 2 per second the way from 0 to 1 takes about 30 frames, so 40 are enough for the
        // fader that runs on the engine's clock.
        world.Frames(40);
        if (ignore) {
            EXPECT_EQ(group->alpha, 1.0f);
            EXPECT_EQ(events.Count("B"), 1);
        } else {
            EXPECT_EQ(group->alpha, 0.0f);
            // The pause stalls this fader without ending it: it stays registered and finishes once
            // the updates carry time again.
            EXPECT_TRUE(UpdateSystem::IsLive(&f));
        }
        UpdateSystem::SetIsPaused(false);
        world.Frames(40);
        EXPECT_EQ(group->alpha, 1.0f);
        // Both rounds share one recorder, so the arrivals of this round must not be left for the
        // next one to count.
        events.seen.clear();
    }
}

TEST_F(ABCanvasFaderTest, ForceStopsAFadeSetsTheOpacityAndOptionsWithoutASignal) {
    ABCanvasFader& f = Fader(TweenType::MoveTowards);
    f._disableGOOnA = true;
    f._disableInteractivityOnA = true;
    f.DoB();
    // A sixth of a second into the fade, so ForceA interrupts a tween that is still running.
    world.Frames(10);
    f.ForceA();
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(Panel().ActiveSelf());
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksPointer);
    world.Frames(1);  // leaving the update system takes effect at its next tick
    EXPECT_FALSE(UpdateSystem::IsLive(&f));
    EXPECT_EQ(group->alpha, 0.0f);
    f.ForceB();
    EXPECT_EQ(group->alpha, 1.0f);
    world.Frames(5);
    EXPECT_TRUE(events.seen.empty());
    // Forcing leaves the kept state alone: it is still A although the opacity now has B's value.
    // An arrival through frames does change it, as the delay test shows.
    EXPECT_EQ(f.CurrentState(), ABState::AState);
}

struct UiTweenerTest : ::testing::Test {
    engine::RectTransform& Rect() {
        auto* r = world.Scene().CreateObject("Rect").AddComponent<engine::RectTransform>();
        return *r;
    }
    Tests::TestWorld world;
    Tests::TweenEvents events;
};

TEST_F(UiTweenerTest, AnchoredMoverSlidesAtItsSpeedAndKeepsTheStateItReached) {
    engine::RectTransform& r = Rect();
    auto* m = r.GetSceneObject().AddComponent<ABAnchoredMover>();
    m->_objToMove = &r;
    m->InitialA = {0, 0, 0};
    m->DestinationB = {0, -300, 7};  // z is not a rectangle coordinate
    m->_tweenType = TweenType::MoveTowards;
    m->_movementSpeed = 600;
    m->_delayBeforeB = 0.25f;
    events.Watch(*m);
    m->DoB();
    EXPECT_TRUE(m->IsRunning);
    // 15 frames are the whole 0.25 s delay, so the slide has not yet moved the rectangle.
    world.Frames(15);
    EXPECT_EQ(r.anchoredPosition, glm::vec2(0, 0));
    world.Frames(15);  // 0.25 s into the slide: half way
    // 600 units per second are 10 per frame; the tolerance of 10.1 thus allows the slide to be one
    // frame early or late.
    EXPECT_NEAR(r.anchoredPosition.y, -150, 10.1f);
    world.Frames(20);
    EXPECT_EQ(r.anchoredPosition, glm::vec2(0, -300));
    EXPECT_EQ(events.Milestones(), std::vector<std::string>{"B"});
    EXPECT_EQ(m->CurrentState(), ABState::BState);
    EXPECT_FALSE(m->IsRunning);

    // Forcing mid-slide reports the state but the slide carries on from there.
    m->DoA();
    world.Frames(5);
    m->ForceB();
    // One from the arrival above and one from the forced jump, which is reported as well.
    EXPECT_EQ(events.Count("B"), 2);
    EXPECT_TRUE(UpdateSystem::IsLive(m));
    // The full way of 300 units takes 30 frames, so 60 let the slide towards A finish even after
    // the jump back to B.
    world.Frames(60);
    EXPECT_EQ(r.anchoredPosition, glm::vec2(0, 0));
    EXPECT_EQ(m->CurrentState(), ABState::AState);
}

TEST_F(UiTweenerTest, OffsetTweenerGrowsTheMarginsLinearlyFromWhereTheyWere) {
    engine::RectTransform& r = Rect();
    r.pivot = {0.25f, 0.75f};  // offsets do not depend on the pivot
    r.SetOffsets({0, 0}, {0, 0});
    auto* t = r.GetSceneObject().AddComponent<ABOffsetTweener>();
    t->_rectTransform = &r;
    // The left and top margins appear in OffsetMin as they are, while the right and bottom ones
    // appear in OffsetMax with the sign turned: {40, 200} ends as (-40, -200).
    t->_BLeftTop = {40, 100};
    t->_BRightBottom = {40, 200};
    t->_tweenDuration = 1.0f;
    events.Watch(*t);
    t->DoB();
    // Half of the 1 s duration, so half of each margin: 20 of 40 and -100 of -200. The tolerances
    // are smaller than one frame's step, which is about 0.67 and 3.33.
    world.Frames(30);
    EXPECT_NEAR(ABOffsetTweener::OffsetMin(r).x, 20, 0.5f);
    EXPECT_NEAR(ABOffsetTweener::OffsetMax(r).y, -100, 1.0f);
    EXPECT_TRUE(events.seen.empty());
    // 61 frames in all, one more than the duration needs, so rounding in the added frame times
    // cannot leave the tween just short of its end.
    world.Frames(31);
    EXPECT_EQ(ABOffsetTweener::OffsetMin(r), glm::vec2(40, 100));
    EXPECT_EQ(ABOffsetTweener::OffsetMax(r), glm::vec2(-40, -200));
    EXPECT_EQ(events.Milestones(), std::vector<std::string>{"B"});
    EXPECT_FALSE(UpdateSystem::IsLive(t));

    t->DoA();
    world.Frames(10);
    // Cuts the tween short and sets the margins to zero at once; unlike an arrival, this sends no
    // event.
    t->ForceA();
    EXPECT_EQ(ABOffsetTweener::OffsetMin(r), glm::vec2(0, 0));
    EXPECT_EQ(ABOffsetTweener::OffsetMax(r), glm::vec2(0, 0));
    // The removal from the update system shows after this frame, and the margins are read again to
    // make sure that no late step has moved them.
    world.Frames(1);
    EXPECT_FALSE(UpdateSystem::IsLive(t));
    EXPECT_EQ(ABOffsetTweener::OffsetMin(r), glm::vec2(0, 0));
    EXPECT_EQ(events.Count("A"), 0);
}

}  // namespace
