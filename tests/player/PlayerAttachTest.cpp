// The flight's target search and highlight, the hook and the attachment:
// what is offered as a target, which car wins, the order of a hook cycle and
// the touch released while the hook flies.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "core/pooling/PoolingExt.h"
#include "core/util/ComponentLookup.h"
#include "engine/content/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "player/CarController.h"
#include "player/Player.h"
#include "progression/PlayerProfile.h"
#include "support/PlayerTestWorld.h"

namespace {

using PlayerControl::Player;

class PlayerAttachTest : public ::testing::Test {
protected:
    Tests::PlayerTestWorld w;

    // A character in flight at `at`, not attached to anything.
    Player* Flying(const glm::vec3& at) {
        Player* p = Pooling::PoolingExt::Pool<Player>(&w.PlayerTemplate(), at);
        p->Rigibody()->SetIsKinematic(true);  // holds still while the search is examined
        return p;
    }
    // Rides a car in the middle lane, jumps with a release and returns once in the air.
    Player* JumpFromCarAt(float z, float speed) {
        Cars::CarController* car = w.Car(1, z, speed);
        Player* p = w.Spawn(car);
        w.Frames(2);
        w.Press();
        w.Frames(2);
        w.Release();
        w.Frames(1);
        EXPECT_FALSE(p->AttachedToCar);
        return p;
    }
};

TEST_F(PlayerAttachTest, TooCloseToTheGroundThereIsNoTargetAndTheHighlightIsHidden) {
    Cars::CarController* car = w.Car(1, 10, 0);
    Player* p = Flying({0, 6, 0});
    p->FindAndAttachToCar();
    ASSERT_EQ(p->JumpTarget(), car);
    EXPECT_TRUE(car->IsHighlighted());
    EXPECT_EQ(w.log.hideHighlight, 0);

    // The height is measured from the character's position to the road.
    p->GetTransform().SetPosition({0, p->_minAttachDistanceFromGround - 0.01f, 0});
    p->FindAndAttachToCar();
    EXPECT_EQ(p->JumpTarget(), nullptr);
    EXPECT_FALSE(car->IsHighlighted());
    EXPECT_EQ(w.log.hideHighlight, 1);

    p->GetTransform().SetPosition({0, p->_minAttachDistanceFromGround + 0.01f, 0});
    p->FindAndAttachToCar();
    EXPECT_EQ(p->JumpTarget(), car);
    EXPECT_EQ(w.log.hideHighlight, 1);
}

TEST_F(PlayerAttachTest, OfTwoCarsAtTheSameDistanceTheOneTheQueryReportedFirstWins) {
    // Mirror images about the character's x: every collider of one car is as
    // far from the character as its twin on the other car.
    Cars::CarController* left = w.Car(0, 12, 0);
    Cars::CarController* right = w.Car(2, 12, 0);
    left->GetTransform().SetPosition({-4, 0.8f, 12});
    right->GetTransform().SetPosition({4, 0.8f, 12});
    Player* p = Flying({0, 5, 0});
    p->FindAndAttachToCar();

    // The first reported collider among those nearest to the character.
    const glm::vec3 at = p->GetTransform().Position();
    float nearest = std::numeric_limits<float>::infinity();
    Cars::CarController* firstNearest = nullptr;
    for (int i = 0; i < p->Targeting().Hits(); ++i) {
        const glm::vec3 d = p->Targeting().Buffer()[i]->GetTransform().Position() - at;
        if (glm::dot(d, d) < nearest) {
            nearest = glm::dot(d, d);
            firstNearest = Utility::ComponentLookup::GetPhysRef<Cars::CarController>(*p->Targeting().Buffer()[i]);
        }
    }
    ASSERT_EQ(p->Targeting().Hits(), 4) << "a body and a mover per car";
    ASSERT_NE(firstNearest, nullptr);
    EXPECT_EQ(p->JumpTarget(), firstNearest);
    EXPECT_TRUE(firstNearest->IsHighlighted());
    EXPECT_FALSE((firstNearest == left ? right : left)->IsHighlighted());
}

TEST_F(PlayerAttachTest, UsedCarsAreNeverTargetsAndOnlyAnEmptyAreaClearsTheHoldHint) {
    Cars::CarController* used = w.Car(1, 12, 0);
    used->AttachedPlayerPreviously = true;
    Player* p = Flying({0, 5, 0});

    Profile::PlayerProfile::SetHold(true);
    p->FindAndAttachToCar();
    EXPECT_EQ(p->JumpTarget(), nullptr);
    EXPECT_GT(p->Targeting().Hits(), 0);
    EXPECT_TRUE(Profile::PlayerProfile::Hold()) << "something was in range";

    p->GetTransform().SetPosition({0, 5, 200});
    p->FindAndAttachToCar();
    EXPECT_EQ(p->Targeting().Hits(), 0);
    EXPECT_FALSE(Profile::PlayerProfile::Hold());

    // A fresh car: the hint is given (three times until the next fall).
    Cars::CarController* fresh = w.Car(1, 212, 0);
    for (int i = 1; i <= 4; ++i) {
        Profile::PlayerProfile::SetHold(false);
        p->FindAndAttachToCar();
        EXPECT_EQ(p->JumpTarget(), fresh);
        EXPECT_EQ(Profile::PlayerProfile::Hold(), i <= 3) << "search " << i;
    }
    EXPECT_EQ(p->HoldCounter(), 3);
}

TEST_F(PlayerAttachTest, ANewTargetTakesTheHighlightFromTheOldOne) {
    Cars::CarController* a = w.Car(1, 12, 0);
    Cars::CarController* b = w.Car(2, 40, 0);
    Player* p = Flying({0, 5, 0});
    p->FindAndAttachToCar();
    ASSERT_EQ(p->JumpTarget(), a);
    p->GetTransform().SetPosition({4, 5, 28});
    p->FindAndAttachToCar();
    EXPECT_EQ(p->JumpTarget(), b);
    EXPECT_TRUE(b->IsHighlighted());
    EXPECT_FALSE(a->IsHighlighted());
}

TEST_F(PlayerAttachTest, AHeldTouchHooksTheTargetAndTheCycleFiresInOrder) {
    Player* p = JumpFromCarAt(0, 15);
    Cars::CarController* target = w.Car(1, 14, 15);
    ASSERT_GT(w.FramesUntil([&] { return p->JumpTarget() == target; }, 10), 0);
    w.log.order.clear();
    w.Press();
    w.Frames(1);
    EXPECT_TRUE(p->Hook().IsAttaching());
    EXPECT_TRUE(p->Visuals().HookShown());
    EXPECT_FLOAT_EQ(p->SlowMotion().Allowance(), 0);
    ASSERT_GT(w.FramesUntil([&] { return p->AttachedToCar; }, 60), 0);

    EXPECT_EQ(p->CarController(), target);
    EXPECT_TRUE(target->HasPlayer());
    EXPECT_TRUE(target->AttachedPlayerPreviously);
    EXPECT_TRUE(p->HoldAttach);
    EXPECT_FALSE(p->Hook().IsAttaching());
    EXPECT_FALSE(p->Visuals().HookShown());
    EXPECT_FALSE(p->Visuals().RopeEnabled());
    EXPECT_EQ(p->GetTransform().Parent(), target->PlayerAttachmentPoint());
    const std::vector<std::string> cycle = {"HookShot", "AttachmentStarted", "PlayerPositionChanged",
                                            "AttachmentComplete", "SpawnHitACarParticle", "PlayerPositionChanged"};
    EXPECT_EQ(w.log.order, cycle);

    // Still holding on the next frame: the ridden car is dropped as the
    // target and an empty hook cycle starts and ends at once.
    w.log.order.clear();
    w.Frames(1);
    EXPECT_EQ(p->JumpTarget(), nullptr);
    EXPECT_FALSE(p->Hook().IsAttaching());
    EXPECT_EQ(w.log.order, (std::vector<std::string>{"HookShot", "AttachmentStarted", "PlayerPositionChanged"}));
    w.log.order.clear();
    w.Frames(5);
    EXPECT_EQ(std::count(w.log.order.begin(), w.log.order.end(), "HookShot"), 0);
    EXPECT_TRUE(p->AttachedToCar);
}

TEST_F(PlayerAttachTest, ReleasingWhileTheHookFliesJumpsOnlyOnceTheCharacterHasLanded) {
    Player* p = JumpFromCarAt(0, 15);
    Cars::CarController* target = w.Car(1, 14, 15);
    ASSERT_GT(w.FramesUntil([&] { return p->JumpTarget() == target; }, 10), 0);
    w.Press();
    w.Frames(1);
    ASSERT_TRUE(p->Hook().IsAttaching());
    w.Release();
    w.Frames(1);
    EXPECT_EQ(w.log.jumps.size(), 1u) << "the release in flight does not jump";
    EXPECT_TRUE(p->Hook().IsAttaching()) << "the hook keeps pulling";

    ASSERT_GT(w.FramesUntil([&] { return p->AttachedToCar; }, 60), 0);
    EXPECT_EQ(w.log.jumps.size(), 1u);
    const glm::vec3 landedOn = target->Position();
    w.Frames(1);
    ASSERT_EQ(w.log.jumps.size(), 2u) << "the next frame finds the touch released";
    EXPECT_NEAR(w.log.jumps[1].JumpedFrom.z, landedOn.z, 0.5f);
    EXPECT_FALSE(w.log.jumps[1].ForcedPushAway);
    EXPECT_FALSE(target->HasPlayer());
}

TEST_F(PlayerAttachTest, ATargetReturnedToItsPoolDuringTheHookEndsItWithoutAttaching) {
    Player* p = JumpFromCarAt(0, 15);
    Cars::CarController* target = w.Car(1, 14, 15);
    ASSERT_GT(w.FramesUntil([&] { return p->JumpTarget() == target; }, 10), 0);
    p->_lerpTime = 0.5f;  // a long flight to interrupt
    w.Press();
    w.Frames(2);
    ASSERT_TRUE(p->Hook().IsAttaching());
    target->Decommission(true);
    w.Frames(1);
    EXPECT_FALSE(p->Hook().IsAttaching());
    EXPECT_FALSE(p->AttachedToCar);
    EXPECT_FALSE(p->Visuals().HookShown());
}

}  // namespace
