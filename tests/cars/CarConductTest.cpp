// The conducts of a car the character rides once its model is unlocked:
// evasion skids when the warning countdown runs out, braking slows the car
// after 10 s and throws the character off, acceleration speeds it up after
// 6 s while it is below its limit. Whole rides on real cars.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "flow/Hub.h"
#include "cars/CarConductData.h"
#include "cars/CarController.h"
#include "cars/CarData.h"
#include "player/Player.h"
#include "progression/PlayerProfile.h"
#include "support/PlayerTestWorld.h"
#include "cars/CarLook.h"
#include "cars/CarRide.h"

namespace {

using Cars::CarController;
using GM::Hub;
using PlayerControl::Player;

// RunUntil advances in frames of this length, so a check can land at most one frame past the time
// it names.
constexpr double kFrame = 1.0 / 60.0;

// Null reads as inactive, and so does an object that is switched on under a hidden parent.
bool Active(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }

// The character riding an unlocked car of `tpl` at `speed`, holding the touch.
struct Ride {
    Tests::PlayerTestWorld w;
    CarController* car = nullptr;
    Player* player = nullptr;
    double start = 0;

    // The profile is written before the car and the player exist, so the whole ride sees the
    // unlocked model. The clock is read just before the player spawns, which makes `start` the
    // zero of the ride's times.
    Ride(const char* tpl, const char* id, float speed, bool tutorialDone = true) {
        Profile::PlayerProfile::UnlockCar(id);
        Profile::PlayerProfile::SetIsTutorialDone(tutorialDone);
        car = w.Car(1, 20, speed, tpl);
        start = Now();
        player = w.Spawn(car);
        w.Press();
    }
    double Now() { return w.engine().GetClock().Time(); }
    // `seconds` counts from the start of the ride, not from the last call: RunUntil(5.9) and then
    // RunUntil(6.1) adds 12 frames. The 1e-9 absorbs the rounding of many added sixtieths, which
    // could otherwise cost one frame more.
    void RunUntil(double seconds) {
        while (Now() - start < seconds - 1e-9) w.Frames(1, kFrame);
    }
};

TEST(CarConductTest, EvasionSkidsOnceTheWarningCountdownHasRunOutUntilTheTouchIsReleased) {
    Ride r("cars/templates/Sedan", "sedan", 10);
    ASSERT_NE(dynamic_cast<const Data::CarConductOneData*>(r.car->CarConductData()), nullptr);
    // The countdown is pinned at 6 s because the checks at 5.9 and 6.1 only bracket the skid for
    // that value.
    ASSERT_FLOAT_EQ(r.car->Ride().WarningTimes(), 6);
    r.RunUntil(5.9);
    EXPECT_FALSE(r.car->IsSkidding());
    EXPECT_FALSE(Active(r.car->_skidmarks.Get()));
    r.RunUntil(6.1);
    EXPECT_TRUE(r.car->IsSkidding());
    EXPECT_TRUE(Active(r.car->_skidmarks.Get()));

    r.w.Release();
    r.w.Frames(1);
    EXPECT_FALSE(r.car->IsSkidding());
    EXPECT_FALSE(r.player->AttachedToCar);
}

TEST(CarConductTest, BrakingAfterTenSecondsSlowsTheCarThenThrowsTheCharacterOffAndLeavesTheCarStanding) {
    Ride r("cars/templates/Hatchback", "hatchback", 12);
    const auto* braking = dynamic_cast<const Data::CarConductTwoData*>(r.car->CarConductData());
    ASSERT_NE(braking, nullptr);
    ASSERT_EQ(braking->_minSpeed, 6);
    // The count runs on from earlier signals, so the throw is measured as a difference from here.
    const uint64_t untaps = Hub::InputUnTap.FireCount();

    r.RunUntil(9.9);
    EXPECT_FLOAT_EQ(r.car->CarSpeed(), 12);
    EXPECT_FALSE(Active(r.car->_skidmarks.Get()));
    r.RunUntil(10.1);
    EXPECT_LT(r.car->CarSpeed(), 12);
    EXPECT_TRUE(Active(r.car->_skidmarks.Get()));
    EXPECT_TRUE(r.player->AttachedToCar);

    ASSERT_GT(r.w.FramesUntil([&] { return !r.player->AttachedToCar; }, 120), 0);
    EXPECT_EQ(Hub::InputUnTap.FireCount(), untaps + 1);
    ASSERT_FALSE(r.w.log.jumps.empty());
    EXPECT_FALSE(r.w.log.jumps.back().ForcedPushAway) << "as on a released touch";
    // The throw comes while the speed is between 6 and 7, close to the minimum but still above it.
    EXPECT_LT(r.car->CarSpeed(), 6 + 1);
    EXPECT_GT(r.car->CarSpeed(), 6);
    EXPECT_FALSE(r.car->Look().IsLayingSkidmarks()) << "no new marks once the character is off";
    EXPECT_TRUE(r.car->IsCommissioned()) << "a used car does not go back to its pool";
    // The speed still reads above 6 here, so CarSpeed doesn't tell whether the car moves. Only the
    // unchanged position over ten steps shows that it stands.
    const glm::vec3 stoppedAt = r.car->Position();
    r.w.Steps(10);
    EXPECT_EQ(r.car->Position(), stoppedAt);
    // The marks on the road fade, then their object hides.
    EXPECT_GT(r.w.FramesUntil([&] { return !Active(r.car->_skidmarks.Get()); }, 60 * 4), 0);
}

TEST(CarConductTest, BrakingNeverStartsAtOrBelowTheMinimumSpeed) {
    // 6 is the limit itself and 4 lies below it. Both rides last 12 s, past the 10 s at which a
    // faster car brakes.
    for (const float speed : {6.0f, 4.0f}) {
        SCOPED_TRACE(speed);
        Ride r("cars/templates/Hatchback", "hatchback", speed);
        const uint64_t untaps = Hub::InputUnTap.FireCount();
        r.RunUntil(12);
        EXPECT_FLOAT_EQ(r.car->CarSpeed(), speed);
        EXPECT_FLOAT_EQ(r.car->Ride().BrakingDelay(), 0) << "CarBraking is never called";
        EXPECT_EQ(Hub::InputUnTap.FireCount(), untaps);
        EXPECT_TRUE(r.player->AttachedToCar);
    }
}

TEST(CarConductTest, AccelerationEasesTowardFifteenAfterSixSecondsOnlyWhileBelowItsLimit) {
    struct Row {
        float speed;
        bool tutorialDone;
        bool eases;
    };
    // With the limit at 10, the car at 12 is already over it, the first car at 8 eases, and the
    // second at 8 is held back only by the running tutorial.
    for (const Row row : {Row{12, true, false}, Row{8, true, true}, Row{8, false, false}}) {
        SCOPED_TRACE(testing::Message() << "speed " << row.speed << (row.tutorialDone ? "" : ", tutorial running"));
        Ride r("cars/templates/Van", "van", row.speed, row.tutorialDone);
        auto* acceleration = dynamic_cast<Data::CarConducrThreeData*>(r.car->CarConductData());
        ASSERT_NE(acceleration, nullptr);
        // Set before the 6 s are up, so the easing meets this limit from its first step.
        acceleration->_maxSpeedCar = 10;

        r.RunUntil(5.9);
        EXPECT_FLOAT_EQ(r.car->CarSpeed(), row.speed);
        // Each step leaves 0.996 of the gap to 15. From 8 the gap must shrink from 7 to 5, which
        // takes about 84 steps.
        r.RunUntil(9);
        if (!row.eases) {
            EXPECT_FLOAT_EQ(r.car->CarSpeed(), row.speed);
            continue;
        }
        // Each step adds (15 - speed) x 0.004; the step that passes 10 is the last one.
        const float passed = r.car->CarSpeed();
        EXPECT_GT(passed, 10);
        // A step taken from just under 10 ends just under 10 + 5 x 0.004 = 10.02, the largest
        // overshoot possible. The 1e-4 is for float rounding.
        EXPECT_LT(passed, 10 + 5 * 0.004f + 1e-4f);
        r.RunUntil(11);
        // The overshoot stays: the speed is neither pulled back to 10 nor eased further.
        EXPECT_FLOAT_EQ(r.car->CarSpeed(), passed);
        EXPECT_TRUE(r.player->AttachedToCar);
    }
}

}  // namespace
