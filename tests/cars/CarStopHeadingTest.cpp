// A traffic car that stops with a sideways offset keeps its heading: its
// move vector is then mostly sideways, and turning toward it would swing
// the car (and its crash trigger) across into the next lane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/random/Random.h"
#include "cars/CarController.h"
#include "progression/PlayerProfile.h"
#include "road/LaneHolder.h"
#include "road/RoadLane.h"
#include "support/RoadFixture.h"
#include "cars/CarMotion.h"
#include "road/TrafficDriver.h"
#include "support/CarObserverStandIn.h"

namespace {

using Cars::CarController;

// Degrees between the car's forward vector and the road's.
float HeadingOffRoad(const CarController* car) {
    const glm::vec3 f = car->GetTransform().Forward();
    return glm::degrees(std::atan2(std::fabs(f.x), f.z));
}

float HorizontalSpeed(const CarController* car) {
    const glm::vec3 m = car->Motion().MoveDirection();
    return std::sqrt(m.x * m.x + m.z * m.z);
}

struct StopCase {
    const char* templatePath;
    float offset;  // from the lane x the car steers for
    float speed;
};

class CarStopHeadingTest : public ::testing::TestWithParam<StopCase> {
protected:
    void SetUp() override {
        Profile::PlayerProfile::ResetForTests();
        Profile::PlayerProfile::SetIsTutorialDone(true);
        engine::Random::Seed(5);
    }
    void TearDown() override {
        Tests::SetCarObserver({0, 0, 0});
        Profile::PlayerProfile::ResetForTests();
    }
};

// The middle lane is blocked by an obstacle and another stands beside the
// stopping point in each neighbour lane, so the car can neither pass nor
// change lanes: it brakes and stops with part of its offset left.
TEST_P(CarStopHeadingTest, ACarStoppingBesideItsLaneXBehindABlockedLaneKeepsItsHeading) {
    const StopCase c = GetParam();
    Tests::RoadFixture road;
    const auto& lanes = road.BuildLanes(3);
    Tests::TestObstacle* ob = road.Obstacle(lanes[1], 70);
    road.Obstacle(lanes[0], 52);
    road.Obstacle(lanes[2], 52);
    CarController* car = road.Car(c.templatePath, lanes[1], 10, c.speed);
    ASSERT_TRUE(car);
    const float laneX = Levels::TrafficDriver::HolderOf(*car)->XPosition();
    Tests::SetCarObserver({0, 0, 40});

    float worst = 0;
    bool shifted = false, cruised = false;
    int stoppedAt = -1;
    float offsetWhenSlow = 0;
    for (int step = 0; step < 400; ++step) {  // 8 s
        road.Steps(1);
        // As the car starts to brake, it is put beside the x it steers for.
        if (!shifted && Levels::TrafficDriver::Of(*car)->CloseWarning()) {
            car->GetTransform().SetPosition(car->Position() + glm::vec3(c.offset, 0, 0));
            shifted = true;
        }
        ASSERT_TRUE(car->IsCommissioned()) << "crashed at step " << step << ", heading " << HeadingOffRoad(car);
        worst = std::max(worst, HeadingOffRoad(car));
        const float forward = car->Motion().MoveDirection().z;
        cruised = cruised || forward > 0.5f * c.speed;
        // The offset left as the car slows to walking pace on its way to a stop.
        if (cruised && offsetWhenSlow == 0 && forward < 3) offsetWhenSlow = car->Position().x - laneX;
        if (cruised && stoppedAt < 0 && forward < 0.05f) stoppedAt = step;
    }
    ASSERT_TRUE(shifted);
    ASSERT_GE(stoppedAt, 0) << "the car stops behind the obstacle";
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*car)->Lane(), lanes[1]) << "no lane was free to change to";
    EXPECT_GT(std::fabs(offsetWhenSlow), 0.03f) << "it slowed down with part of its offset left";
    EXPECT_LT(car->CarBounds().Max().z, ob->Position().z) << "short of the obstacle";
    EXPECT_LT(HorizontalSpeed(car), 1.0f);
    EXPECT_LE(worst, 5.0f) << "heading at the end " << HeadingOffRoad(car);
}

INSTANTIATE_TEST_SUITE_P(Cars, CarStopHeadingTest,
                         ::testing::Values(StopCase{"cars/templates/Sedan", 0.3f, 18},
                                           StopCase{"cars/templates/Sedan", -0.25f, 12},
                                           StopCase{"cars/templates/Bus", 0.2f, 12},
                                           StopCase{"cars/templates/Coupe", -0.3f, 24}));

}  // namespace
