// The car as a moving object: the traffic driver, the motion
// pipeline, steering and tilt, the activity radius, the height floor and
// the freeze during slow motion, on real car templates.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/random/Random.h"
#include "flow/Hub.h"
#include "cars/CarController.h"
#include "progression/PlayerProfile.h"
#include "road/CarLink.h"
#include "road/LaneHolder.h"
#include "road/RoadLane.h"
#include "support/RoadFixture.h"
#include "cars/CarMotion.h"
#include "cars/CarRide.h"
#include "road/TrafficDriver.h"
#include "support/CarObserverStandIn.h"

namespace {

using Cars::CarController;
using GM::Hub;

// The bus is there for its length: one test asserts that half of the difference in depth exceeds
// 3, so it is more than 6 longer than the sedan.
constexpr const char* kSedan = "cars/templates/Sedan";
constexpr const char* kBus = "cars/templates/Bus";

class CarDrivingTest : public ::testing::Test {
protected:
    Tests::RoadFixture road;

    void SetUp() override {
        // The profile is static state shared by all tests, so it is reset here and again in
        // TearDown to keep one test's flags out of the next.
        Profile::PlayerProfile::ResetForTests();
        Profile::PlayerProfile::SetIsTutorialDone(true);
        // Retry delays are drawn at random between 0.25 and 0.5 s for the sedan; a fixed seed
        // makes the draws repeat from run to run.
        engine::Random::Seed(11);
        // Cars farther than 100 from the observer stand still, so tests that step the simulation
        // move this point near their cars first.
        Tests::SetCarObserver({0, 0, 0});
    }
    void TearDown() override {
        Tests::SetCarObserver({0, 0, 0});
        Profile::PlayerProfile::ResetForTests();
    }

    // One traffic-driver evaluation after the car has moved dz forward, as
    // in a new frame (the late update clears the once-per-frame flag).
    static void Approach(CarController* car, float dz) {
        glm::vec3 p = car->Position();
        p.z += dz;
        car->GetTransform().SetPosition(p);
        car->OnSystemLateUpdate(0);
        // The 0.02 is one fixed step, and it is also the time by which a blocked car's retry delay
        // runs down in each evaluation.
        Levels::TrafficDriver::Of(*car)->DoAILogic(0.02f);
    }
    static float Depth(const CarController* car) { return car->CarBounds().Size().z; }
    // The vertical part is left out because the move vector carries gravity's -96.04 even on level
    // ground; with it, a standing car would seem to do 96.
    static float HorizontalSpeed(const CarController* car) {
        const glm::vec3 m = car->Motion().MoveDirection();
        return std::sqrt(m.x * m.x + m.z * m.z);
    }
};

TEST_F(CarDrivingTest, OnAFreeRoadACarDrivesAtItsCruiseSpeedTowardItsLaneX) {
    const auto& lanes = road.BuildLanes(3);
    CarController* car = road.Car(kSedan, lanes[1], 20, 18);
    ASSERT_NE(car, nullptr);
    const float laneX = Levels::TrafficDriver::HolderOf(*car)->XPosition();
    // The car starts 0.6 to the right of its lane's line. The driver uses the remaining offset
    // directly as the sideways part of the desired vector, hence -0.6.
    car->GetTransform().SetPosition({laneX + 0.6f, 0.8f, 20});

    Levels::TrafficDriver::Of(*car)->DoAILogic(0.02f);
    EXPECT_NEAR(car->Motion().DesiredDirection().x, -0.6f, 1e-5);
    EXPECT_FLOAT_EQ(car->Motion().DesiredDirection().y, 0);
    EXPECT_FLOAT_EQ(car->Motion().DesiredDirection().z, 18);
    EXPECT_FALSE(Levels::TrafficDriver::Of(*car)->CloseWarning());
    EXPECT_FALSE(Levels::TrafficDriver::Of(*car)->CloseDanger());
    car->OnSystemLateUpdate(0);

    // The car drives from z 20 to about 74, so an observer at 50 keeps it active for the whole
    // run.
    Tests::SetCarObserver({0, 0, 50});
    road.Steps(150);  // 3 s
    EXPECT_NEAR(car->Motion().MoveDirection().z, 18, 0.05);
    EXPECT_NEAR(car->Position().x, laneX, 0.05);
    EXPECT_FLOAT_EQ(car->Position().y, 0.8f);
    // The move vector keeps pulling down although the car's height stays at 0.8: the floor
    // corrects the position, not the vector.
    EXPECT_FLOAT_EQ(car->Motion().MoveDirection().y, Cars::CarMotion::GravityForce);
    EXPECT_NEAR(car->InstantSpeed(), glm::length(car->Motion().MoveDirection()), 1e-4);
    // The instant speed is the length of the whole vector, so at 18 forward it is about 97.7, not
    // 18.
    EXPECT_GT(car->InstantSpeed(), 96.04f);
    // Full speed for 3 s would reach z 74. The factor 0.8 leaves room for acceleration and asks
    // for 63.2.
    EXPECT_GT(car->Position().z, 20 + 18 * 3 * 0.8f);
    const glm::vec3 fwd = car->GetTransform().Forward();
    EXPECT_NEAR(fwd.z, 1, 1e-3);  // heading along the road again
}

TEST_F(CarDrivingTest, ClosingInOnASlowerCarWithBothSidesFreeTurnsLeft) {
    const auto& lanes = road.BuildLanes(3);
    CarController* slow = road.Car(kSedan, lanes[1], 40, 10);
    CarController* fast = road.Car(kSedan, lanes[1], 27, 20);
    // The holder and its link are different objects; the chain is made of links, so the comparison
    // goes through ActiveLink and the common base type.
    ASSERT_EQ(Levels::TrafficDriver::HolderOf(*fast)->Next(), static_cast<Levels::ILinkable*>(Levels::TrafficDriver::HolderOf(*slow)->ActiveLink()));
    ASSERT_TRUE(Levels::TrafficDriver::HolderOf(*fast)->LeftLaneFree());
    ASSERT_TRUE(Levels::TrafficDriver::HolderOf(*fast)->RightLaneFree());

    // Close (within 10 + depth), not dangerous (beyond 3 + depth), closing in:
    // blocked until the retry delay runs out.
    Levels::TrafficDriver::Of(*fast)->DoAILogic(0.02f);
    int evaluations = 0;
    // The gap starts at 13 and shrinks by 0.02 per round. With a depth of 5.29 it stays between
    // the danger limit 8.29 and the warning limit 15.29 throughout, and the cap of 100 rounds ends
    // the loop if the lane never changes.
    while (Levels::TrafficDriver::HolderOf(*fast)->Lane() == lanes[1] && evaluations < 100) {
        Approach(fast, 0.02f);
        ++evaluations;
        if (Levels::TrafficDriver::HolderOf(*fast)->Lane() == lanes[1]) {
            EXPECT_TRUE(Levels::TrafficDriver::Of(*fast)->CloseWarning());
            EXPECT_FALSE(Levels::TrafficDriver::Of(*fast)->CloseDanger());
        }
    }
    ASSERT_EQ(Levels::TrafficDriver::HolderOf(*fast)->Lane(), lanes[0]) << "left lane, although the right one is free too";
    // 0.25 s is 12.5 steps of 0.02 and 0.5 s is 25. The evaluation before the loop is not counted,
    // so the range is widened to whole steps from 12 to 26.
    EXPECT_GE(evaluations, 12);  // the sedan's retry delay: 0.25 to 0.5 s of blocked steps
    EXPECT_LE(evaluations, 26);
    const float targetX = Levels::TrafficDriver::HolderOf(*fast)->XPosition();
    EXPECT_LT(targetX, -2.0f);
    EXPECT_NEAR(fast->Motion().DesiredDirection().x, targetX - fast->Position().x, 1e-5);
    // During the change the forward part is the reduced speed times the cosine of the 30 degree
    // lane-change angle: 19 * 0.866 is about 16.45.
    EXPECT_NEAR(fast->Motion().DesiredDirection().z, (20 - 1) * std::cos(glm::radians(30.0f)), 1e-4);
    // The holder belongs to the new lane at once, while the body still has to travel there; OnLane
    // reports the body's arrival.
    EXPECT_FALSE(Levels::TrafficDriver::HolderOf(*fast)->OnLane());
    // A fresh delay is drawn with the change, so the next one cannot follow immediately.
    EXPECT_GE(Levels::TrafficDriver::Of(*fast)->ManeuveringDelay(), 0.25f);
    EXPECT_LE(Levels::TrafficDriver::Of(*fast)->ManeuveringDelay(), 0.5f);
}

TEST_F(CarDrivingTest, AnObstacleAheadDoublesTheBoundsDepthInBothGapsAndAStuckCarStops) {
    const auto& lanes = road.BuildLanes(1);
    CarController* car = road.Car(kSedan, lanes[0], 20, 18);
    const float depth = Depth(car);
    ASSERT_NEAR(depth, 4.6f * 1.15f, 1e-4);
    const glm::vec3 p = car->Position();

    const float minimum = car->_forwardMinDistance, detection = car->_forwardDetectionDistance;
    // Between min + depth and min + 2 depth: dangerous only because the depth counts twice.
    Tests::TestObstacle* ob = road.Obstacle(lanes[0], p.z + minimum + 1.5f * depth);
    // Obstacle and car share x and y, which makes the gap purely a distance along z. With a
    // minimum of 3 and a depth of 5.29 it is 10.935: above 3 + 5.29 = 8.29 but below 3 + 10.58 =
    // 13.58.
    ob->GetTransform().SetPosition({p.x, p.y, ob->Position().z});
    ASSERT_EQ(Levels::TrafficDriver::HolderOf(*car)->Next(), static_cast<Levels::ILinkable*>(ob));
    Levels::TrafficDriver::Of(*car)->DoAILogic(0.02f);
    EXPECT_TRUE(Levels::TrafficDriver::Of(*car)->CloseWarning());
    EXPECT_TRUE(Levels::TrafficDriver::Of(*car)->CloseDanger());
    EXPECT_FLOAT_EQ(car->Motion().DesiredDirection().z, 0) << "no lane to change to: stop";

    // Between detection + depth and detection + 2 depth: close only because the depth counts twice.
    ob->GetTransform().SetPosition({p.x, p.y, p.z + detection + 1.5f * depth});
    car->OnSystemLateUpdate(0);
    Levels::TrafficDriver::Of(*car)->DoAILogic(0.02f);
    // The gap is now 10 + 7.935 = 17.935. One depth would put the warning limit at 15.29 and miss
    // it; two put it at 20.58, while the danger limit stays at 13.58.
    EXPECT_TRUE(Levels::TrafficDriver::Of(*car)->CloseWarning());
    EXPECT_FALSE(Levels::TrafficDriver::Of(*car)->CloseDanger());
    EXPECT_FLOAT_EQ(car->Motion().DesiredDirection().z, 0) << "close, not closing in: the obstacle's cruise speed 0";
}

// A car that has to stop in the middle of a lane change holds where it is:
// it no longer slides across turned sideways with its tail in the lane it
// leaves, and it moves across again, at most at the lane-change angle, once
// the way ahead clears.
TEST_F(CarDrivingTest, ACarThatStopsInTheMiddleOfALaneChangeHoldsAndGoesOnOnceTheWayClears) {
    const auto& lanes = road.BuildLanes(3);
    CarController* car = road.Car(kSedan, lanes[1], 20, 18);
    Levels::LaneHolder* holder = Levels::TrafficDriver::HolderOf(*car);
    const float startX = car->Position().x;
    Tests::TestObstacle* ob = road.Obstacle(lanes[1], 20 + car->_forwardMinDistance + Depth(car));
    // The obstacle stands straight ahead of the body, not of the lane being entered, so the gap of
    // about 8.29 is well inside the doubled danger limit of 13.58.
    ob->GetTransform().SetPosition({startX, 0.5f, ob->Position().z});
    // The lane is taken directly, without waiting for a retry delay, so the car is in mid-change
    // before the first step.
    holder->GrabLeftLane();
    ASSERT_FALSE(holder->OnLane());

    Tests::SetCarObserver({0, 0, 20});
    road.Steps(100);  // 2 s behind the obstacle, which the old place still sees
    EXPECT_FLOAT_EQ(car->Motion().DesiredDirection().z, 0);
    EXPECT_FLOAT_EQ(car->Motion().DesiredDirection().x, 0) << "stopped: no sliding across";
    EXPECT_NEAR(car->Position().x, startX, 0.5f);
    // The tangent of 30 degrees is the largest ratio of sideways to forward heading in a lane
    // change, about 0.577; the small addition absorbs rounding.
    const float slope = std::tan(glm::radians(30.0f)) + 1e-3f;
    const glm::vec3 fwd = car->GetTransform().Forward();
    EXPECT_LE(std::fabs(fwd.x), slope * std::fabs(fwd.z)) << "turned no further than a lane change";

    // Moving the obstacle to z 500 clears the way while it stays linked, so what changes for the
    // driver is the distance alone.
    ob->GetTransform().SetPosition({startX, 0.5f, 500});
    road.Steps(150);
    EXPECT_TRUE(holder->OnLane()) << "arrived in the left lane";
    EXPECT_NEAR(car->Position().x, holder->XPosition(), 0.1f);
}

TEST_F(CarDrivingTest, ACarAheadOfTheSameGapCountsItsDepthOnce) {
    const auto& lanes = road.BuildLanes(1);
    CarController* car = road.Car(kSedan, lanes[0], 20, 18);
    const float depth = Depth(car);
    CarController* ahead = road.Car(kSedan, lanes[0], 20 + car->_forwardMinDistance + 1.5f * depth, 10);
    ahead->GetTransform().SetPosition({car->Position().x, 0.8f, ahead->Position().z});
    Levels::TrafficDriver::Of(*car)->DoAILogic(0.02f);
    // This is the same gap of 10.935 that counts as dangerous before an obstacle. A car with a
    // cruise speed of 10 adds its depth once, so the limits are 8.29 for danger and 15.29 for the
    // warning.
    EXPECT_TRUE(Levels::TrafficDriver::Of(*car)->CloseWarning());
    EXPECT_FALSE(Levels::TrafficDriver::Of(*car)->CloseDanger());
    EXPECT_FLOAT_EQ(car->Motion().DesiredDirection().z, 10) << "close, not closing in: match the cruise speed ahead";
}

// Behind a bus a car keeps, from the bus's back, the room it keeps behind a
// car of its own size: the gaps count half of the bus's extra length.
TEST_F(CarDrivingTest, BehindALongerCarTheGapsCountHalfOfItsExtraLength) {
    const auto& lanes = road.BuildLanes(1);
    CarController* car = road.Car(kSedan, lanes[0], 20, 18);
    CarController* bus = road.Car(kBus, lanes[0], 100, 10);
    const float depth = Depth(car), reach = 0.5f * (Depth(bus) - depth);
    // The cases below probe half a reach inside a limit, so they need a reach that is clearly
    // larger than rounding.
    ASSERT_GT(reach, 3.0f);
    struct Case {
        float gap;  // from the sedan's position to the bus's
        bool warning, danger;
    };
    // Both limits are the distance plus the depth plus the reach. Each is tried half a reach
    // inside and 0.1 beyond, and the first and third rows would fail if the extra length were
    // ignored.
    const Case cases[] = {
        {car->_forwardMinDistance + depth + 0.5f * reach, true, true},
        {car->_forwardMinDistance + depth + reach + 0.1f, true, false},
        {car->_forwardDetectionDistance + depth + 0.5f * reach, true, false},
        {car->_forwardDetectionDistance + depth + reach + 0.1f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        // The sedan stays at z 20 because only its driver is run, never its motion, so the gap is
        // exactly the one in the table.
        bus->GetTransform().SetPosition({car->Position().x, 0.8f, 20 + c.gap});
        car->OnSystemLateUpdate(0);
        Levels::TrafficDriver::Of(*car)->DoAILogic(0.02f);
        EXPECT_EQ(Levels::TrafficDriver::Of(*car)->CloseWarning(), c.warning);
        EXPECT_EQ(Levels::TrafficDriver::Of(*car)->CloseDanger(), c.danger);
    }
}

TEST_F(CarDrivingTest, ADrivingCarStopsBeforeAnObstacleItCannotPass) {
    const auto& lanes = road.BuildLanes(1);
    CarController* car = road.Car(kSedan, lanes[0], 10, 18);
    Tests::TestObstacle* ob = road.Obstacle(lanes[0], 80);
    // From 50 both the start at z 10 and the obstacle at 80 are within 100, so the car stays
    // active until it has stopped.
    Tests::SetCarObserver({0, 0, 50});
    road.Steps(400);  // 8 s
    EXPECT_LT(HorizontalSpeed(car), 0.05f);
    // A car that never left z 10 would also be slow and short of the obstacle; this shows that it
    // really drove up to it.
    EXPECT_GT(car->Position().z, 40);
    const float front = car->CarBounds().Max().z;
    EXPECT_LT(front, ob->Position().z - 1) << "stopped short of the obstacle";
}

TEST_F(CarDrivingTest, BehindAStoppedButActiveCarACarCrawlsAtItsSlowdownSpeed) {
    const auto& lanes = road.BuildLanes(1);
    CarController* stopped = road.Car(kSedan, lanes[0], 60, 0);
    Tests::SetCarObserver({0, 0, 50});
    // One step gives the standing car its gravity vector, and with it an instant speed of 96.04.
    // Before that step it would read as doing nothing.
    road.Steps(1);
    ASSERT_NEAR(stopped->InstantSpeed(), 96.04f, 1e-3) << "standing still, yet moving: the vertical part";

    CarController* car = road.Car(kSedan, lanes[0], 20, 18);
    const float depth = Depth(car);
    // Cruise speed 0 ahead: the gaps use twice the depth. Close, not dangerous.
    const float gap = (car->_forwardMinDistance + car->_forwardDetectionDistance) * 0.5f + 2 * depth;
    // The gap is 6.5 + 10.58 = 17.08, halfway between the danger limit 13.58 and the warning limit
    // 20.58.
    car->GetTransform().SetPosition({stopped->Position().x, 0.8f, 60 - gap});
    Levels::TrafficDriver::Of(*car)->DoAILogic(0.02f);
    // The second evaluation sees a gap 0.05 shorter than the first, so the car is now closing in,
    // yet still clear of the danger limit.
    Approach(car, 0.05f);
    ASSERT_TRUE(Levels::TrafficDriver::Of(*car)->CloseWarning());
    ASSERT_FALSE(Levels::TrafficDriver::Of(*car)->CloseDanger());
    EXPECT_FLOAT_EQ(car->Motion().DesiredDirection().z, car->_slowdownSpeed);
    EXPECT_FLOAT_EQ(car->Motion().DesiredDirection().z, 1);

    // The same car ahead doing nothing at all (current speed 0): stop.
    stopped->Motion().SetInstantSpeed(0);
    Approach(car, 0.05f);
    EXPECT_FLOAT_EQ(car->Motion().DesiredDirection().z, 0);
}

TEST_F(CarDrivingTest, DuringSlowMotionTheDriverIsFrozenAndKeepsItsLastDesiredVector) {
    const auto& lanes = road.BuildLanes(3);
    CarController* car = road.Car(kSedan, lanes[1], 20, 18);
    CarController* other = road.Car(kSedan, lanes[2], 50, 18);  // created later, out of the way
    // The other car gets a different factor so that the result shows who answered: 0.05 comes from
    // the first car, 0.2 would come from this one.
    other->_slowdownFactor = 0.2f;
    Tests::SetCarObserver({0, 0, 30});
    road.Steps(10);
    const glm::vec3 desired = car->Motion().DesiredDirection();
    ASSERT_FLOAT_EQ(desired.z, 18);

    Hub::SetSlowMotion.Fire();
    engine::Clock& clock = road.world.engine.GetClock();
    EXPECT_FLOAT_EQ(clock.TimeScale(), 0.05f) << "the earliest-created car answers first";
    // The fixed step shrinks with the time scale, to 0.001 s, and the reset has to restore both.
    EXPECT_FLOAT_EQ(clock.FixedDeltaTime(), 0.05f * 0.02f);
    EXPECT_TRUE(Profile::PlayerProfile::SlowMotion());

    const glm::vec3 before = car->Position();
    // A driver that was still running would now ask for about -1.5 sideways, so an unchanged
    // vector proves that it is frozen.
    car->GetTransform().SetPosition(before + glm::vec3(1.5f, 0, 0));
    road.Frames(30);
    EXPECT_EQ(car->Motion().DesiredDirection(), desired);
    EXPECT_GT(car->Position().z, before.z) << "the car itself goes on moving";

    Hub::SlowMotionReset.Fire();
    EXPECT_FLOAT_EQ(clock.TimeScale(), 1);
    EXPECT_FLOAT_EQ(clock.FixedDeltaTime(), 0.02f);
    EXPECT_FALSE(Profile::PlayerProfile::SlowMotion());
    road.Steps(1);
    // The offset of about 1.5 is still there when the driver resumes; the looser bound of -1
    // allows for some drift in the meantime.
    EXPECT_LT(car->Motion().DesiredDirection().x, -1.0f) << "back toward its lane";
}

TEST_F(CarDrivingTest, TheDriverRunsOncePerFrame) {
    const auto& lanes = road.BuildLanes(3);
    CarController* car = road.Car(kSedan, lanes[1], 20, 18);
    Levels::TrafficDriver::Of(*car)->DoAILogic(0.02f);
    const glm::vec3 desired = car->Motion().DesiredDirection();
    // The car moves without a late update, so the second evaluation belongs to the same frame and
    // must leave the desired vector alone, although the lane is now 1 farther to the left.
    car->GetTransform().SetPosition(car->Position() + glm::vec3(1, 0, 0));
    Levels::TrafficDriver::Of(*car)->DoAILogic(0.02f);
    EXPECT_EQ(car->Motion().DesiredDirection(), desired);
    car->OnSystemLateUpdate(0);
    Levels::TrafficDriver::Of(*car)->DoAILogic(0.02f);
    EXPECT_NEAR(car->Motion().DesiredDirection().x, desired.x - 1, 1e-5);
}

TEST_F(CarDrivingTest, ACarBelowTheHeightFloorAfterAStepIsRaisedTo0_8) {
    const auto& lanes = road.BuildLanes(1);
    CarController* car = road.Car(kSedan, lanes[0], 20, 18);
    car->GetTransform().SetPosition({car->Position().x, 0.5f, 20});
    // Gravity alone would take the car from 0.5 to about -1.42 in this step; the floor is applied
    // after the move and lifts it to 0.8.
    car->OnSystemFixedUpdate(0.02f);
    EXPECT_FLOAT_EQ(car->Position().y, 0.8f);

    // From 3.0 one step of gravity ends at about 1.08, still above the floor, so the fall can be
    // measured without the floor changing it.
    car->GetTransform().SetPosition({car->Position().x, 3.0f, 20});
    car->OnSystemLateUpdate(0);
    car->OnSystemFixedUpdate(0.02f);
    EXPECT_NEAR(car->Position().y, 3.0f - 96.04f * 0.02f, 1e-4) << "gravity: -96.04 per second";
}

TEST_F(CarDrivingTest, ACarFartherThan100FromTheObserverStandsStill) {
    const auto& lanes = road.BuildLanes(1);
    CarController* car = road.Car(kSedan, lanes[0], 150, 18);
    const glm::vec3 start = car->Position();
    road.Steps(20);
    EXPECT_EQ(car->Position(), start);
    EXPECT_FLOAT_EQ(car->InstantSpeed(), 0);

    // The observer is now 80 behind the car, inside the radius, and the same car starts to move
    // without being set up again.
    Tests::SetCarObserver({start.x, 0.8f, 150 - 80.0f});
    road.Steps(20);
    EXPECT_GT(car->Position().z, start.z);
    EXPECT_GT(car->InstantSpeed(), 0);
}

TEST_F(CarDrivingTest, SteeringTurnsByAtMostTheSteeringSpeedAndOnlyThePlayersCarFiresPlayerTilt) {
    const auto& lanes = road.BuildLanes(3);
    CarController* traffic = road.Car(kSedan, lanes[2], 20, 18);
    CarController* car = road.Car(kSedan, lanes[1], 20, 18);
    Tests::SetCarObserver({0, 0, 40});
    Levels::TrafficDriver::HolderOf(*car)->DoUnlink();  // the player's car leaves the lane system
    car->SetHasPlayer(true);
    car->Ride().SetPlayerInput(-1, 1);  // full left: desired (-18, 0, 18)
    Profile::PlayerProfile::SetHold(true);
    // The count belongs to the shared signal and may already be above zero, so the checks compare
    // against this starting value.
    const uint64_t tilts = Hub::PlayerTilt.FireCount();

    road.Steps(1);
    EXPECT_EQ(car->Motion().DesiredDirection(), glm::vec3(-18, 0, 18));
    EXPECT_FALSE(Profile::PlayerProfile::Hold());
    // The clamp matters because rounding can push the component just past 1, where acos returns
    // NaN. The wish is 45 degrees to the left, yet one step may turn by no more than 6.
    const float turned = glm::degrees(std::acos(std::clamp(car->GetTransform().Forward().z, -1.0f, 1.0f)));
    EXPECT_GT(turned, 0.5f);
    EXPECT_LE(turned, 6.0f + 1e-3f) << "PlayerSteeringSpeed of the sedan";
    EXPECT_EQ(Hub::PlayerTilt.FireCount(), tilts + 1) << "one per step of the player's car, none for traffic";

    road.Steps(60);
    EXPECT_TRUE(car->Motion().ShouldTilt());
    EXPECT_NEAR(car->Motion().TiltAngle(), 5, 1e-4) << "drifting left: +MaxTiltAngle";
    // One firing from the first step and 60 from these make 61, with the traffic car adding none.
    EXPECT_EQ(Hub::PlayerTilt.FireCount(), tilts + 61);
    EXPECT_FALSE(traffic->Motion().ShouldTilt());
    EXPECT_FLOAT_EQ(traffic->Motion().TiltAngle(), 0);
}

TEST_F(CarDrivingTest, AFastCarOvertakesASlowBusAndTrafficFlows) {
    const auto& lanes = road.BuildLanes(3);
    // The sedan brakes from 20 toward its crawl speed for longer than its
    // longest retry delay (0.5 s) before it matches the bus's 5.
    CarController* bus = road.Car(kBus, lanes[1], 60, 5);
    CarController* car = road.Car(kSedan, lanes[1], 20, 20);
    CarController* beside = road.Car(kSedan, lanes[2], 10, 16);
    for (int i = 0; i < 750; ++i) {  // 15 s; the observer stays among the three
        // The observer follows the mean position because the cars spread out over 15 s, and one
        // left more than 100 behind or ahead would freeze.
        Tests::SetCarObserver({0, 0.8f, (bus->Position().z + car->Position().z + beside->Position().z) / 3});
        road.Steps(1);
    }
    // The bus's front is compared with the sedan's position, so drawing level does not count as
    // overtaking.
    EXPECT_GT(car->Position().z, bus->CarBounds().Max().z) << "overtook the bus";
    EXPECT_NE(Levels::TrafficDriver::HolderOf(*car)->Lane(), lanes[1]);
    EXPECT_TRUE(Levels::TrafficDriver::HolderOf(*car)->OnLane());
    EXPECT_GT(HorizontalSpeed(car), 15);
    // At a steady 5 the bus would reach z 135. Counting 12 of the 15 s asks for 120, which leaves
    // time to gain speed but fails if it was held up for long.
    EXPECT_GT(bus->Position().z, 60 + 5 * 12) << "the bus drove on";
    EXPECT_GT(beside->Position().z, 10 + 16 * 12);
}

}  // namespace
