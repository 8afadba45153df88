// The two drivers of the character's animators on the real character
// template: which parameters the run's signals set, the spawn attachment that
// never plays a landing, the turning flags from the car's tilt, and the pose
// standing still while the update system is paused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/pooling/PoolingExt.h"
#include "core/update/UpdateSystem.h"
#include "engine/anim/Animator.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "flow/Hub.h"
#include "cars/CarController.h"
#include "player/AnimConst.h"
#include "player/AnimKey.h"
#include "player/Player.h"
#include "player/PlayerAnimator.h"
#include "support/PlayerTestWorld.h"

namespace {

using GM::Hub;
using PlayerControl::Player;
using RuntimeConst::AnimConst;
using RuntimeConst::AnimKey;

class PlayerAnimatorTest : public ::testing::Test {
protected:
    Tests::PlayerTestWorld w;

    // The animator held by the PlayerAnimator component, used here for the AnimConst parameters
    // and the state names.
    static engine::Animator& Pose(Player* p) {
        return *p->GetSceneObject().GetComponent<Animations::PlayerAnimator>()->_animator;
    }
    // Found by its place, on the child named Figure, and used for the AnimKey parameters. Neither
    // helper checks for null, so the character must have these parts.
    static engine::Animator& Body(Player* p) {
        return *p->GetTransform().Find("Figure")->GetSceneObject().GetComponent<engine::Animator>();
    }
};

TEST_F(PlayerAnimatorTest, AForcedJumpIsACrashAndTheHookAndTheRoadSetTheirs) {
    // Both kinds of jump go through the same steps; each round takes its own car and character and
    // gives them back at the end.
    for (bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "forced" : "released");
        Cars::CarController* car = w.Car(1, 0, 12);
        Player* p = w.Spawn(car);
        w.Frames(2);
        Hub::HookShot.Fire();  // as the touch held after a landing fires it: isExtraFalling on
        w.Frames(2);
        p->DoJump(forced);
        engine::Animator& pose = Pose(p);
        // No frame has run since DoJump, so the jump itself must have set these flags. Just one of
        // the two goes up: forced gives a crash, released a jump.
        EXPECT_EQ(pose.GetBool(AnimConst::HasCrashed()), forced);
        EXPECT_EQ(pose.GetBool(AnimConst::HasJumped()), !forced);
        EXPECT_FALSE(pose.GetBool(AnimConst::IsExtraFalling())) << "the jump clears it";
        EXPECT_FALSE(Body(p).GetBool(AnimKey::Idle()));
        EXPECT_TRUE(Body(p).GetBool(AnimKey::IsFly()));
        // (Slow motion may stretch the blend: a car may be highlighted ahead.)
        const char* leaving = forced ? "Crash" : "JumpStart";
        // A result below 0 counts as the state not being reached within 200 frames.
        EXPECT_GE(w.FramesUntil([&] { return pose.CurrentStateName(0) == leaving; }, 200), 0) << leaving;

        Hub::HookShot.Fire();
        EXPECT_TRUE(pose.GetBool(AnimConst::IsExtraFalling()));
        // Has to be read before the next frame, because the transition into Hook uses the flag up,
        // as the check after it shows.
        EXPECT_TRUE(pose.GetBool(AnimConst::HasLanded()));
        EXPECT_GE(w.FramesUntil([&] { return pose.CurrentStateName(0) == "Hook"; }, 200), 0);
        EXPECT_FALSE(pose.GetBool(AnimConst::HasLanded())) << "taken by the hook";

        Hub::PlayerHitGround.Fire();
        EXPECT_TRUE(pose.GetBool(AnimConst::HitGround()));
        // A single hit on the ground raises both death phases at once, without a frame in between.
        EXPECT_TRUE(Body(p).GetBool(AnimKey::SecondPhaseDied()));
        EXPECT_TRUE(Body(p).GetBool(AnimKey::ThirdPhaseDied()));
        EXPECT_GE(w.FramesUntil([&] { return pose.CurrentStateName(0) == "DeathOne"; }, 200), 0);
        p->Decommission(false);
        car->Decommission(true);
        // Out of play the pose animator's flags are all down.
        for (int id : {AnimConst::IsTurningLeft(), AnimConst::IsTurningRight(), AnimConst::HasJumped(),
                       AnimConst::HasCrashed(), AnimConst::HasLanded(), AnimConst::HitGround(), AnimConst::IsExtraFalling()})
            EXPECT_FALSE(pose.GetBool(id));
    }
}

TEST_F(PlayerAnimatorTest, OnlyTheSpawnAttachmentOfEachRunLeavesTheLandingOut) {
    // The arguments are lane, z and speed: the second car drives in another lane, 20 further
    // along, at the same speed, and serves for the landing.
    Cars::CarController* spawnCar = w.Car(1, 0, 12);
    Cars::CarController* other = w.Car(0, 20, 12);
    // As in the game, the pooled character is there before the first level is laid.
    Pooling::PoolingExt::Pool<Player>(&w.PlayerTemplate(), {0, 0, 0})->Decommission(false);
    // Repeated because the exception for the spawn attachment must come back for each run; if it
    // held only once, run 1 would fail.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        Hub::GenerateLevel.Fire();  // the game lays a level before every run
        Player* p = w.Spawn(spawnCar);
        engine::Animator& pose = Pose(p);
        EXPECT_FALSE(pose.GetBool(AnimConst::HasLanded()));
        // The spawn attachment still puts the figure into its riding pose; only the landing is
        // left out.
        EXPECT_TRUE(Body(p).GetBool(AnimKey::Idle()));
        w.Frames(2);
        EXPECT_EQ(pose.CurrentStateName(0), "Idle");
        p->DoJump(false);
        w.Frames(2);
        p->ForceAttachTo(other);  // a landing: played
        // Checked straight after attaching, before a frame in which a transition could take the
        // flag.
        EXPECT_TRUE(pose.GetBool(AnimConst::HasLanded()));
        EXPECT_FALSE(pose.GetBool(AnimConst::HasJumped()));
        EXPECT_TRUE(Body(p).GetBool(AnimKey::Idle()));
        p->Decommission(false);
    }
}

TEST_F(PlayerAnimatorTest, TheCarsTiltSetsTheTurningFlagsAndATinyOrMissingTiltStraightens) {
    Player* p = w.Spawn(w.Car(1, 0, 12));
    engine::Animator& pose = Pose(p);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float tilt;
        bool left, right;
    };
    // The order of the rows matters, since they are fired one after another at the same character
    // and a NaN leaves the flags as they were: after -3 it keeps right, after 0.1 it keeps left. A
    // tilt of 0.05 either way clears both flags while 0.1 already turns, so the limit lies above
    // 0.05 and no higher than 0.1.
    const Case cases[] = {{0.5f, true, false}, {0.05f, false, false}, {-3, false, true}, {nan, false, true},
                          {-0.05f, false, false}, {0.1f, true, false}, {nan, true, false}, {-0.1f, false, true}};
    for (const Case& c : cases) {
        // The flags are read without running a frame, so they must change while the signal is
        // being fired.
        Hub::PlayerTilt.Fire(c.tilt);
        EXPECT_EQ(pose.GetBool(AnimConst::IsTurningLeft()), c.left) << "tilt " << c.tilt;
        EXPECT_EQ(pose.GetBool(AnimConst::IsTurningRight()), c.right) << "tilt " << c.tilt;
    }
}

TEST_F(PlayerAnimatorTest, APausedUpdateSystemFreezesThePoseAndTheSinkIsMeasuredPerFrame) {
    Player* p = w.Spawn(w.Car(1, 0, 12));
    w.Frames(3);
    p->DoJump(false);
    w.Frames(4);
    engine::Animator& pose = Pose(p);
    ASSERT_EQ(pose.CurrentStateName(0), "JumpStart");
    engine::Transform& arm = *p->GetTransform().Find("Figure")->Find("Hips")->Find("Torso")->Find("ArmR");
    UpdateSys::UpdateSystem::SetIsPaused(true);
    // This frame lets the pause reach the animator before the reference values are taken; the 30
    // frames after it must not move them.
    w.Frames(1);
    const float at = pose.GetCurrentAnimatorStateInfo(0).normalizedTime;
    // A copy, whereas arm refers to the live transform, so the two can be compared later.
    const glm::quat armPose = arm.LocalRotation();
    w.Frames(30);
    EXPECT_EQ(pose.Speed(), 0);
    EXPECT_EQ(pose.CurrentStateName(0), "JumpStart");
    // Exact equality on purpose: the pose must stand still, not merely run slowly.
    EXPECT_EQ(pose.GetCurrentAnimatorStateInfo(0).normalizedTime, at);
    EXPECT_EQ(arm.LocalRotation(), armPose);
    UpdateSys::UpdateSystem::SetIsPaused(false);
    w.Frames(1);
    EXPECT_EQ(pose.Speed(), 1);
    // The comparison adds 1 if the state has changed, because the normalized time then starts
    // again from a small value. With at = 0.9 and 0.05 into the next state, 1.05 still counts as
    // progress.
    EXPECT_GT(pose.GetCurrentAnimatorStateInfo(0).normalizedTime + (pose.CurrentStateName(0) != "JumpStart"), at);
    // Flying, the measured transform's sink of the last frame is the float.
    const float y0 = p->GetTransform().Position().y;
    // Exactly one frame, because the parameter holds the movement of the last frame alone; after
    // two, the difference in height would be the sum of both.
    w.Frames(1);
    // Old height minus new, so falling is positive: from 5.0 to 4.9 gives 0.1. The float parameter
    // and TranslationDelta must both use this sign.
    const float sink = y0 - p->GetTransform().Position().y;
    EXPECT_NEAR(pose.GetFloat(AnimConst::TranslationUp()), sink, 1e-5f);
    EXPECT_NEAR(p->GetSceneObject().GetComponent<Animations::PlayerAnimator>()->TranslationDelta().y, sink, 1e-5f);
}

}  // namespace
