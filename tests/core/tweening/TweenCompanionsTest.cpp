/*
 * Runs tween components inside a small test world and checks them after a counted number of
 * frames, each 1/60 second long. The first test spins an object through pause, disable and random
 * direction. The next two build a door from JSON, where a watcher listens to one mover and passes
 * its start and completion on to two scalers. The last keeps five components running together and
 * counts heap allocations. Setup order matters throughout: fields, points and subscriptions are in
 * place before a tweener is told to go to A or B.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/tweening/ABColorTweener.h"
#include "core/tweening/ABLocalMover.h"
#include "core/tweening/ABMover.h"
#include "core/tweening/ABScaler.h"
#include "core/tweening/Rotator.h"
#include "core/tweening/TweenWhileTweening.h"
#include "core/update/UpdateSystem.h"
#include "engine/content/Template.h"
#include "engine/random/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/EulerAngles.h"
#include "support/AllocationCounter.h"
#include "TweenTestSupport.h"

namespace {

using namespace Tweening;
using UpdateSys::UpdateSystem;

TEST(Rotator, SpinsAboutItsOwnAxesOnTheUpdateDeltaInADrawnDirection) {
    Tests::TestWorld world;
    engine::Transform& t = Tests::Place(world, "Wheel", {0, 0, 0});
    t.SetLocalEulerAngles({90, 0, 0});
    auto* r = t.GetSceneObject().AddComponent<Rotator>();
    r->_transform = &t;
    r->_rotation = {0, 90, 0};
    // With randomising off, the direction of -1 set below stays in force, so 90 degrees per second
    // over 60 frames of 1/60 second gives -90 degrees about Y.
    r->_randomizeDirection = false;
    r->_direction = -1;
    world.Frames(60);
    // A quarter turn about the wheel's own Y, after its turn about X.
    const glm::quat expected = engine::EulerToQuat({90, 0, 0}) * engine::EulerToQuat({0, -90, 0});
    // A quaternion and its negation describe the same rotation, so the absolute dot product is
    // compared with 1 rather than the components with each other.
    EXPECT_NEAR(std::abs(glm::dot(t.LocalRotation(), expected)), 1.0f, 1e-4f);

    // Pausing hands out a zero delta, so the rotation must stay exactly equal, not merely close.
    UpdateSystem::SetIsPaused(true);
    const glm::quat held = t.LocalRotation();
    world.Frames(30);
    EXPECT_EQ(t.LocalRotation(), held);
    UpdateSystem::SetIsPaused(false);

    // The pause is already lifted here, so only the disabling can hold the wheel still during the
    // next ten frames.
    r->SetEnabled(false);
    world.Frames(10);
    EXPECT_EQ(t.LocalRotation(), held);
    EXPECT_FALSE(UpdateSystem::IsLive(r));

    // Randomised, each enable draws +1 or -1; both come up.
    r->_randomizeDirection = true;
    engine::Random::Seed(11);
    bool seen[2] = {false, false};
    // Each pass ends disabled, which makes the next SetEnabled(true) a fresh enable with a new
    // draw. The fixed seed keeps the 40 draws the same from run to run.
    for (int i = 0; i < 40; ++i) {
        r->SetEnabled(true);
        ASSERT_TRUE(r->_direction == 1 || r->_direction == -1);
        // The comparison serves as the index: -1 marks slot 0 and +1 marks slot 1.
        seen[r->_direction > 0] = true;
        r->SetEnabled(false);
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

// A door panel's mover watched by a TweenWhileTweening that drives two lamp scalers,
// all read from content as a scene would.
nlohmann::json DoorScene(bool inverted) {
    auto j = nlohmann::json::parse(R"({"name": "Door", "id": "door",
      "components": [{"type": "ABMover", "fields": {"_objToMove": "#panel", "_pointA": "#a", "_pointB": "#b",
                       "_tweenType": 0, "_duration": 30, "_tolerance": 0.05}},
                     {"type": "TweenWhileTweening", "fields": {"_eventsTweener": "#door", "_inverted": false,
                       "_manipulatedTweeners": ["#lamp1", "#lamp2"]}}],
      "children": [
        {"name": "Panel", "id": "panel"},
        {"name": "A", "id": "a", "position": [0, 0, 0]},
        {"name": "B", "id": "b", "position": [0, 0, 5]},
        {"name": "Lamp1", "id": "lamp1", "components": [{"type": "ABScaler", "fields": {"_objToScale": "#lamp1",
           "_scaleA": [0, 0, 0], "_scaleB": [2, 2, 2], "_tweenType": 0, "_durationToA": 600, "_durationToB": 600,
           "_delayBeforeA": 0, "_delayBeforeB": 0, "_ignoreUpdateTimeScale": false, "_sqrTolerance": 0.001,
           "_loop": false, "_loopCount": 0}}]},
        {"name": "Lamp2", "id": "lamp2", "components": [{"type": "ABScaler", "fields": {"_objToScale": "#lamp2",
           "_scaleA": [0, 0, 0], "_scaleB": [1, 1, 1], "_tweenType": 0, "_durationToA": 600, "_durationToB": 600}}]}
      ]})");
    // Index 1 is the TweenWhileTweening entry in the list above. Reordering the components would
    // send this change, and the one that clears _eventsTweener in a later test, to the wrong
    // component.
    j["components"][1]["fields"]["_inverted"] = inverted;
    return j;
}

TEST(TweenWhileTweening, DrivesItsTweenersFromTheWatchedTweenersStartAndCompletion) {
    // Each setting gets its own world and door, so no scale or running tween carries over from one
    // pass to the next.
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(testing::Message() << "inverted " << inverted);
        Tests::TestWorld world;
        engine::Template tpl(DoorScene(inverted), "door.json", world.engine.Assets());
        engine::SceneObject& door = tpl.Instantiate(world.Scene());
        auto* mover = door.GetComponent<ABMover>();
        std::vector<ABScaler*> lamps;
        door.GetComponentsInChildren(lamps);
        ASSERT_EQ(lamps.size(), 2u);
        // Both lamps start from state A, a scale of zero. Without inversion the mover's start
        // sends them to B and its completion back to A; with inversion the start asks for A, where
        // they already are, and the completion asks for B.
        for (ABScaler* l : lamps) l->ForceA();

        const glm::vec3 lit1 = inverted ? glm::vec3(0) : glm::vec3(2);
        const glm::vec3 dark1 = inverted ? glm::vec3(2) : glm::vec3(0);
        mover->DoB();  // 5 units at 30 units/s: 10 frames
        // After 5 frames the mover is halfway, 2.5 of 5 units. A lamp at 600 units per second
        // covers up to 10 units a frame, more than the 3.46 between its two scales, so it has
        // already arrived while the mover still runs.
        world.Frames(5);
        EXPECT_EQ(lamps[0]->_objToScale->LocalScale(), lit1);
        EXPECT_EQ(lamps[1]->CurrentState(), inverted ? ABState::AState : ABState::BState);
        // This makes 15 frames in all, 5 past the mover's arrival, which leaves the lamps time to
        // answer the completion.
        world.Frames(10);
        EXPECT_FALSE(mover->IsRunning);
        EXPECT_EQ(lamps[0]->_objToScale->LocalScale(), dark1);
        EXPECT_EQ(lamps[1]->CurrentState(), inverted ? ABState::BState : ABState::AState);
    }
}

TEST(TweenWhileTweening, WithoutAWatchedTweenerItDoesNothing) {
    Tests::TestWorld world;
    auto j = DoorScene(false);
    j["components"][1]["fields"]["_eventsTweener"] = nullptr;
    engine::Template tpl(j, "door.json", world.engine.Assets());
    engine::SceneObject& door = tpl.Instantiate(world.Scene());
    door.GetComponent<ABMover>()->DoB();
    // Twenty frames cover the mover's whole ten-frame trip, so both its start and its completion
    // pass with nobody listening.
    world.Frames(20);
    std::vector<ABScaler*> lamps;
    door.GetComponentsInChildren(lamps);
    for (ABScaler* l : lamps) EXPECT_FALSE(l->IsRunning);
}

TEST(Tweening, RunningTweenersAllocateNothingPerFrame) {
    Tests::TestWorld world;
    engine::Transform& cell = Tests::Place(world, "Cell", {0, 0, 0});
    auto* scaler = cell.GetSceneObject().AddComponent<ABScaler>();
    scaler->_objToScale = &cell;
    scaler->_scaleB = glm::vec3(2.0f);
    scaler->_loop = true;
    // A million loops cannot run out within the 420 frames used here, so the scaler is still
    // running at the end.
    scaler->_loopCount = 1000000;
    scaler->_durationToA = scaler->_durationToB = 0.2f;

    engine::Transform& root = Tests::Place(world, "Root", {0, 0, 0});
    engine::Transform& bird = Tests::Place(world, "Bird", {0, 0, 0}, &root);
    auto* local = bird.GetSceneObject().AddComponent<ABLocalMover>();
    local->_objToMove = &bird;
    // Root sits at the origin, so these points have the same local and world positions. That lets
    // the world-space mover below share them with the local mover.
    local->_pointA = &Tests::Place(world, "A", {0, 0, 0}, &root);
    local->_pointB = &Tests::Place(world, "B", {0, 3, 0}, &root);
    local->_loop = true;
    local->_minMaxSpeed = {20.0f, 40.0f};

    engine::Transform& crate = Tests::Place(world, "Crate", {0, 0, 0});
    auto* mover = crate.GetSceneObject().AddComponent<ABMover>();
    mover->_objToMove = &crate;
    mover->_pointA = local->_pointA;
    mover->_pointB = local->_pointB;
    mover->_duration = 0.3f;
    mover->_tweenType = TweenType::Lerp;
    int moves = 0;
    // The mover has no loop setting here, so each arrival signal starts the opposite trip. The
    // restart happens inside the tweener's own callback, which puts that path under the allocation
    // check as well.
    mover->OnAReached.Subscribe([&] { mover->DoB(); ++moves; });
    mover->OnBReached.Subscribe([&] { mover->DoA(); ++moves; });

    auto* sign = crate.GetSceneObject().AddComponent<engine::MeshRenderer>();
    auto* colour = crate.GetSceneObject().AddComponent<ABColorTweener>();
    colour->_graphicToTween = sign;
    colour->_bColor = {0, 0, 0, 1};
    colour->_tweenType = TweenType::MoveTowards;
    colour->OnAReached.Subscribe([&] { colour->DoB(); });
    colour->OnBReached.Subscribe([&] { colour->DoA(); });

    auto* spin = crate.GetSceneObject().AddComponent<Rotator>();
    spin->_transform = &crate;
    spin->_rotation = {10, 20, 30};

    scaler->DoB();
    local->DoB();
    mover->DoB();
    colour->DoB();
    world.Frames(120);  // every tweener has turned at least once

    // Turns made during the warm-up are discarded, so the later check on moves speaks only for the
    // measured frames.
    moves = 0;
    Tests::AllocationCounter allocations;
    world.Frames(300);
    // The count is read before the assertions, so nothing they allocate can enter it.
    const long counted = allocations.Count();
    EXPECT_EQ(counted, 0);
    // More than five turns show that the measured frames included arrivals and restarts, not just
    // steps along a straight run.
    EXPECT_GT(moves, 5);
    EXPECT_TRUE(scaler->IsRunning && local->IsRunning);
}

}  // namespace
