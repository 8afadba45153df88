// Slow motion while the player aims at a far car: when it starts, how a
// touch and the spent allowance end it, and the character hanging in the air.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "flow/Hub.h"
#include "player/CarController.h"
#include "player/Player.h"
#include "progression/PlayerProfile.h"
#include "support/PlayerTestWorld.h"

namespace {

using PlayerControl::Player;

class PlayerSlowMotionTest : public ::testing::Test {
protected:
    Tests::PlayerTestWorld w;
    Player* p = nullptr;

    float TimeScale() { return w.engine().GetClock().TimeScale(); }

    // Jumps off a standing car at z 0 with a release. Targets stand still,
    // so the distance to the jump point is the one placed.
    void JumpFromStandingCar() {
        Cars::CarController* car = w.Car(1, 0, 0);
        p = w.Spawn(car);
        w.Frames(2);
        w.Press();
        w.Frames(1);
        w.Release();
        w.Frames(1);
        ASSERT_FALSE(p->AttachedToCar);
    }
};

TEST(PlayerSlowMotion, OnlyATargetMoreThan15AheadOfTheJumpPointSlowsTimeDown) {
    struct Case {
        float ahead;  // target z minus the jump point's z; 0: no target at all
        bool slows;
    } cases[] = {{0, false}, {10, false}, {14.9f, false}, {20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        Tests::PlayerTestWorld world;
        Cars::CarController* car = world.Car(1, 0, 0);
        Player* player = world.Spawn(car);
        const float jumpZ = player->GetTransform().Position().z;
        Cars::CarController* target = c.ahead > 0 ? world.Car(1, jumpZ + c.ahead, 0) : nullptr;
        world.Press();
        world.Frames(1);
        world.Release();
        bool everSlow = false, everTarget = false;
        for (int i = 0; i < 40 && !player->HasDied(); ++i) {
            world.Frames(1);
            everSlow |= world.engine().GetClock().TimeScale() < 1;
            everTarget |= target && player->JumpTarget() == target;
        }
        EXPECT_EQ(everTarget, c.ahead > 0) << "the target was offered";
        EXPECT_EQ(everSlow, c.slows);
        EXPECT_EQ(world.log.setSlowMotion > 0, c.slows);
    }
}

TEST_F(PlayerSlowMotionTest, SlowedTheCharacterHangsAndATouchEndsItOnTheNextFrame) {
    JumpFromStandingCar();
    const float jumpZ = p->SlowMotion().JumpPoint().z;
    Cars::CarController* target = w.Car(1, jumpZ + 24, 0);
    ASSERT_GT(w.FramesUntil([&] { return TimeScale() < 1; }, 40), 0);
    EXPECT_FLOAT_EQ(TimeScale(), 0.05f);
    EXPECT_FLOAT_EQ(w.engine().GetClock().FixedDeltaTime(), 0.001f);
    EXPECT_TRUE(Profile::PlayerProfile::SlowMotion());
    ASSERT_EQ(p->JumpTarget(), target);

    w.Frames(2);
    const float y = p->GetTransform().Position().y;
    w.Frames(30);
    EXPECT_NEAR(p->GetTransform().Position().y, y, 1e-4) << "hanging in the air";
    EXPECT_TRUE(p->Rigibody()->Constraints() & engine::kFreezePositionY);

    w.Press();
    w.Frames(1);
    EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
    EXPECT_FALSE(Profile::PlayerProfile::SlowMotion());
    EXPECT_TRUE(p->Hook().IsAttaching());
    EXPECT_EQ(p->Rigibody()->Constraints(), engine::kFreezeRotationX | engine::kFreezeRotationZ);
}

TEST_F(PlayerSlowMotionTest, WithoutATouchTheAllowanceRunsOutAfterAFifthOfAGameSecondAndStaysSpent) {
    // Far ahead but inside the search area from the jump on, so the whole
    // allowance of a jump is spent on it.
    Cars::CarController* car = w.Car(1, 0, 0);
    p = w.Spawn(car);
    Cars::CarController* target = w.Car(1, p->GetTransform().Position().z + 16, 0);
    w.Press();
    w.Frames(1);
    w.Release();
    w.Frames(1);
    ASSERT_FALSE(p->AttachedToCar);
    ASSERT_EQ(p->JumpTarget(), target);
    ASSERT_LT(TimeScale(), 1);
    const double start = w.engine().GetClock().Time();
    // The first slowed frame still ran at full speed: the allowance it used
    // is that frame's length; the rest goes at a twentieth of real time.
    const int ended = w.FramesUntil([&] { return TimeScale() == 1; }, 400);
    ASSERT_GT(ended, 0);
    const double slowed = w.engine().GetClock().Time() - start + 1.0 / 60.0;
    EXPECT_NEAR(slowed, 0.2, 0.05 / 60.0 + 1e-6);
    EXPECT_GT(ended, 200) << "about four seconds of real time";

    // Full speed again: the character falls out of the target's reach a few
    // frames later, so stay with the frames where it is still offered.
    for (int i = 0; i < 5; ++i) {
        w.Frames(1);
        EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
        EXPECT_EQ(p->JumpTarget(), target) << "the target is still there";
    }
}

TEST_F(PlayerSlowMotionTest, ResettingSlowMotionFreesTheBodyButKeepsItUpright) {
    JumpFromStandingCar();
    p->Rigibody()->SetConstraints(engine::kFreezeAll);
    GM::Hub::SlowMotionReset.Fire();
    EXPECT_EQ(p->Rigibody()->Constraints(), engine::kFreezeRotationX | engine::kFreezeRotationZ);
}

}  // namespace
