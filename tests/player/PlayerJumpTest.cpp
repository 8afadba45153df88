// The character's ride, jump and flight physics: the jump impulse, what a
// jump leaves behind, which release makes the character jump, the extra
// gravity per physics step and the height floor.
#include <gtest/gtest.h>

#include <cmath>

#include "core/pooling/PoolingExt.h"
#include "engine/Engine.h"
#include "engine/content/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "flow/Hub.h"
#include "player/CarController.h"
#include "player/Player.h"
#include "support/PlayerTestWorld.h"

namespace {

using PlayerControl::Player;

// GoogleTest builds a new fixture, and so a new world and log, for each test; cases looped inside
// one test share them and have to clear up after themselves.
class PlayerJumpTest : public ::testing::Test {
protected:
    Tests::PlayerTestWorld w;
};

// The mass divides the whole impulse, the car's speed included: in the second case z is (12 + 5) /
// 2 = 8.5 and y is 14 / 2 = 7.
struct ImpulseCase {
    float carSpeed, jumpZ, jumpY, mass;
    glm::vec3 velocity;  // right after the jump, before any physics step
};

TEST_F(PlayerJumpTest, TheJumpImpulseIsTheCarsSpeedPlusTheForwardPowerAndTheUpwardPowerOverTheMass) {
    const ImpulseCase cases[] = {
        {12, 5, 0, 1, {0, 0, 17}},
        {12, 5, 14, 2, {0, 7, 8.5f}},
        {20, 0, 3, 1, {0, 3, 20}},
    };
    for (const ImpulseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "car speed " << c.carSpeed << ", mass " << c.mass);
        Cars::CarController* car = w.Car(1, 0, c.carSpeed);
        Player* p = w.Spawn(car);
        p->_jumpPowerZ = c.jumpZ;
        p->_jumpPowerY = c.jumpY;
        p->Rigibody()->SetMass(c.mass);
        // No touch is held, so the unforced jump goes through. No frame runs before the velocity
        // is read, which keeps gravity out of the numbers.
        p->DoJump(false);
        const glm::vec3 v = p->Rigibody()->Velocity();
        EXPECT_NEAR(v.x, c.velocity.x, 1e-4);
        EXPECT_NEAR(v.y, c.velocity.y, 1e-4);
        EXPECT_NEAR(v.z, c.velocity.z, 1e-4);
        p->Decommission(false);
        // The next case puts its own car at the same lane and z, so this one has to be gone by
        // then.
        car->Decommission(true);
    }
}

TEST_F(PlayerJumpTest, AJumpFreesTheCharacterFromItsCarAndReportsWhereItCameFrom) {
    Cars::CarController* car = w.Car(1, 30, 15);
    Player* p = w.Spawn(car);
    w.Frames(3);
    // A scale other than 1 shows that the jump itself resets it; at the default the check below
    // would pass without any reset.
    p->GetTransform().SetLocalScale({1.2f, 1.2f, 1.2f});
    ASSERT_TRUE(p->AttachedToCar);
    ASSERT_EQ(p->CarController(), car);
    ASSERT_TRUE(p->Rigibody()->IsKinematic());
    ASSERT_EQ(p->GetTransform().Parent(), car->PlayerAttachmentPoint());

    // Both positions are taken before the jump: the slow-motion jump point is compared with the
    // character's place, the reported origin with the car's.
    const glm::vec3 at = p->GetTransform().Position();
    const glm::vec3 carAt = car->Position();
    p->DoJump(true);

    EXPECT_FALSE(p->AttachedToCar);
    EXPECT_EQ(p->CarController(), nullptr);
    EXPECT_FALSE(car->HasPlayer());
    EXPECT_EQ(p->JumpedFrom(), &car->GetTransform());
    EXPECT_EQ(p->GetTransform().Parent(), nullptr);
    EXPECT_EQ(p->GetTransform().LocalScale(), glm::vec3(1.0f));
    // A quaternion and its negative are the same rotation, so an absolute dot product of 1 with
    // the identity means upright whichever sign comes out.
    EXPECT_NEAR(std::fabs(glm::dot(p->GetTransform().Rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6);
    EXPECT_FALSE(p->Rigibody()->IsKinematic());
    EXPECT_FLOAT_EQ(p->SlowMotion().Allowance(), 0.2f);
    EXPECT_EQ(p->SlowMotion().JumpPoint(), at);
    // The car it left no longer touches it.
    for (engine::Collider* c : car->_colliders)
        EXPECT_TRUE(w.engine().Physics().IsCollisionIgnored(*c, *p->_mainCollider));

    ASSERT_EQ(w.log.jumps.size(), 1u);
    const PlayerControl::JumpOutData& d = w.log.jumps[0];
    EXPECT_EQ(d.JumpedFrom, carAt);
    EXPECT_EQ(d.Player, p);
    EXPECT_FLOAT_EQ(d.AreaSize, p->_radiusCircle);
    EXPECT_TRUE(d.ForcedPushAway);

    // Not attached any more: a second jump does nothing.
    p->DoJump(false);
    EXPECT_EQ(w.log.jumps.size(), 1u);
}

TEST_F(PlayerJumpTest, OnTheSpawnCarOnlyTheReleaseOfATouchJumpsElsewhereLettingGoIsEnough) {
    struct Case {
        bool holdAttach;
        int jumpsWithoutTouch;
    } cases[] = {{false, 0}, {true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holdAttach ? "HoldAttach" : "spawn car");
        w.log.jumps.clear();
        Cars::CarController* car = w.Car(1, 0, 15);
        Player* p = w.Spawn(car);
        p->HoldAttach = c.holdAttach;
        // Ten frames without any touch: with HoldAttach set the character leaves by itself, on the
        // spawn car it stays and needs the press and release below.
        w.Frames(10);
        EXPECT_EQ(static_cast<int>(w.log.jumps.size()), c.jumpsWithoutTouch);
        if (!c.holdAttach) {
            w.Press();
            w.Frames(5);
            EXPECT_TRUE(p->AttachedToCar);
            w.Release();
            w.Frames(1);
            EXPECT_EQ(w.log.jumps.size(), 1u) << "the release itself jumps";
            EXPECT_FALSE(p->AttachedToCar);
        }
        p->Decommission(false);
        car->Decommission(true);
    }
}

// Every jump is decided in DoJump: a release, the per-frame check of a
// released touch and a car's conduct come unforced, a crash forced.
TEST_F(PlayerJumpTest, DoJumpDecidesFromTheTouchTheCharactersLifeAndWhetherACrashForcesIt) {
    struct Case {
        const char* name;
        bool forced, touchHeld, died;
        bool jumps;
    } cases[] = {
        {"let go", false, false, false, true},
        {"still holding", false, true, false, false},
        {"run over", false, false, true, false},
        {"crash while holding", true, true, false, true},
        {"crash after the run ended", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.log.jumps.clear();
        Cars::CarController* car = w.Car(1, 0, 15);
        Player* p = w.Spawn(car);
        // The touch is set directly and no frame runs before DoJump, so the per-frame check cannot
        // jump first and the outcome is that of this one call.
        p->SetTapHeld(c.touchHeld);
        // The ground signal marks the character dead while it still sits on the car, which gives
        // the dead but attached state these cases need.
        if (c.died) GM::Hub::PlayerHitGround.Fire();
        ASSERT_EQ(p->HasDied(), c.died);

        p->DoJump(c.forced);
        EXPECT_EQ(w.log.jumps.size(), c.jumps ? 1u : 0u);
        EXPECT_EQ(p->AttachedToCar, !c.jumps);
        EXPECT_EQ(car->HasPlayer(), !c.jumps);
        // A crash forgets the touch, so holding on needs a new one.
        EXPECT_EQ(p->TapHeld(), c.touchHeld && !c.forced);
        if (c.jumps) {
            EXPECT_EQ(w.log.jumps[0].ForcedPushAway, c.forced);
        }
        p->Decommission(false);
        car->Decommission(true);
    }
}

// Gravity scales with the step but the extra pull does not: a 0.02 s step changes y velocity by
// -0.4 - 0.1962 = -0.5962, a 0.01 s step by -0.4 - 0.0981 = -0.4981.
TEST_F(PlayerJumpTest, InFlightEachPhysicsStepAddsTheSameExtraPullWhateverItsLength) {
    // Taken straight from the pool, the character is in flight without a car, and 200 up it stays
    // clear of the ground for the few steps measured.
    Player* p = Pooling::PoolingExt::Pool<Player>(&w.PlayerTemplate(), glm::vec3(0, 200, 0));
    ASSERT_FALSE(p->AttachedToCar);
    p->_extraGravityForce = 0.4f;
    for (const float step : {0.02f, 0.01f}) {
        SCOPED_TRACE(step);
        // The fixed step and the frame length passed to Frames must match, or a frame would no
        // longer hold exactly one physics step.
        w.engine().GetClock().SetFixedDeltaTime(step);
        w.Frames(2, step);
        const float before = p->Rigibody()->Velocity().y;
        w.Frames(1, step);  // exactly one physics step
        EXPECT_NEAR(p->Rigibody()->Velocity().y - before, -0.4f - 9.81f * step, 1e-3);
    }
}

TEST_F(PlayerJumpTest, TheCharacterNeverGoesBelowTheHeightFloor) {
    // Off the road's side, with nothing below it.
    Player* p = Pooling::PoolingExt::Pool<Player>(&w.PlayerTemplate(), glm::vec3(300, 0.9f, 0));
    // Falling from 0.9 for thirty frames has to end on kMinHeight itself, since nothing else is
    // there to hold the character up.
    w.Frames(30);
    EXPECT_FLOAT_EQ(p->GetTransform().Position().y, PlayerControl::FallGuard::kMinHeight);
}

}  // namespace
