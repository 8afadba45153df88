/*
 * Drives the part of a car that keeps it in a lane, on three straight parallel lanes built by the
 * fixture. Car() makes a car from a small template and has its holder grab a lane, which enters
 * the car into that lane's chain of links. The holder's answers about what is ahead and about free
 * side lanes are then compared with known places and speeds. Tests move cars by writing the
 * transform, and the chain catches up when OnSystemFixedUpdate is called by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cars/CarMotion.h"
#include "road/CarLink.h"
#include "support/RoadFixture.h"
#include "road/TrafficDriver.h"

namespace {

using Levels::LaneHolder;
using Levels::RoadLane;

// Two CarLink components, because a car in a lane change holds two places at once: the active link
// in the new lane and m_OldLink in the one it is leaving.
const char* kCar = R"({"name": "Car", "components": [
  {"type": "CarController"}, {"type": "LaneHolder", "fields": {"m_LaneTolerance": 0.05}},
  {"type": "CarLink"}, {"type": "CarLink"}]})";

class LaneHolderTest : public ::testing::Test, protected Tests::RoadFixture {
protected:
    RoadLane *left = nullptr, *mid = nullptr, *right = nullptr;

    // Three lanes 4 wide at x -4, 0, 4, each with two boxes of 50 (z 0..50, 50..100).
    void SetUp() override {
        BuildLanes(3, 4.0f, 100.0f, 2);
        left = lanes[0];
        mid = lanes[1];
        right = lanes[2];
    }

    // A car 2 wide and 4 long at z, placed on the lane by force.
    Cars::CarController* Car(RoadLane* lane, float z, float speed = 10, float length = 4) {
        engine::Template tpl(nlohmann::json::parse(kCar), "car.json", world.engine.Assets());
        auto* car = tpl.Instantiate(world.Scene()).GetComponent<Cars::CarController>();
        // The centre at 0.75 is half the height, so the box stands on the car's origin. It reaches
        // 1 to each side and length / 2 ahead and behind; the numbers in the tests below build on
        // these halves.
        car->SetLocalBounds({2, 1.5f, length}, {0, 0.75f, 0});
        car->SetCarSpeed(speed);
        car->GetTransform().SetPosition({lane->GetCenterAt({}).x, 0.8f, z});
        if (lane) Levels::TrafficDriver::HolderOf(*car)->GrabLane(lane, true);
        return car;
    }
    Tests::TestObstacle* Obstruct(RoadLane* lane, float z) { return Obstacle(lane, z, 0.5f); }
    // Sets the car's move vector at once (a forward speed), without moving it.
    static void Moving(Cars::CarController* car, float forward) {
        car->Motion().SetDesiredDirection({0, 0, forward});
        car->Motion().Move(0, 1e6f);
    }
};

// The grab is repeated because the x it gives is held to a range, not to one value, so a single
// car could pass by luck.
TEST_F(LaneHolderTest, AForcedGrabPlacesTheCarInsideTheLaneAtHeight0_8AndOnLane) {
    for (int i = 0; i < 50; ++i) {
        Cars::CarController* car = Car(mid, 20);
        const glm::vec3 p = car->Position();
        EXPECT_FLOAT_EQ(p.y, 0.8f);
        // With a half width of 1, p.x has to lie between -1 and 1 in the middle lane, which spans
        // -2 to 2.
        EXPECT_GE(p.x - 1, -2.0f - 1e-4f);  // the car's box stays inside the lane's width
        EXPECT_LE(p.x + 1, 2.0f + 1e-4f);
        EXPECT_TRUE(Levels::TrafficDriver::HolderOf(*car)->OnLane());
        EXPECT_EQ(Levels::TrafficDriver::HolderOf(*car)->XPosition(), p.x);
        // Takes this car out of the lane before the next one is made at the same z.
        Levels::TrafficDriver::HolderOf(*car)->DoReset();
    }
}

// With no link ahead the distance and both speeds are infinite, so a caller can compare them with
// a limit without asking first whether there is a next car.
TEST_F(LaneHolderTest, NothingAheadReadsAsInfinity) {
    LaneHolder* h = Levels::TrafficDriver::HolderOf(*Car(mid, 20));
    EXPECT_TRUE(std::isinf(h->GetDistanceToNext()));
    EXPECT_TRUE(std::isinf(h->GetNextSpeed()));
    EXPECT_TRUE(std::isinf(h->GetNextMaxSpeed()));
    EXPECT_FALSE(h->IsNextManeuvering());
}

TEST_F(LaneHolderTest, CarsQueueInZOrderAndAnObstacleAheadReadsAsStanding) {
    Cars::CarController* back = Car(mid, 10, 8);
    Cars::CarController* front = Car(mid, 30, 12);
    LaneHolder* h = Levels::TrafficDriver::HolderOf(*back);
    EXPECT_EQ(h->Next(), Levels::TrafficDriver::HolderOf(*front)->ActiveLink());
    // The distance runs from centre to centre and includes the sideways offset, so it can be a
    // little more than the 20 between the two z values.
    EXPECT_FLOAT_EQ(h->GetDistanceToNext(), glm::distance(back->Position(), front->Position()));
    // This is the speed given to SetCarSpeed for the front car, not how fast it moves at the
    // moment.
    EXPECT_EQ(h->GetNextMaxSpeed(), 12);
    Tests::TestObstacle* ob = Obstruct(mid, 40);
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*front)->Next(), ob);
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*front)->GetNextSpeed(), 0);
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*front)->GetNextMaxSpeed(), 0);
    // The chain must agree in both directions: the obstacle points back at the car that has it as
    // next.
    EXPECT_EQ(ob->m_PrevLink, Levels::TrafficDriver::HolderOf(*front)->ActiveLink());
}

TEST_F(LaneHolderTest, FreeLaneTestReachesTwoAndAHalfCarLengthsAndFailsNearABoxBorder) {
    Cars::CarController* car = Car(mid, 20);
    EXPECT_TRUE(Levels::TrafficDriver::HolderOf(*car)->LeftLaneFree());
    // The check box reaches 2.5 * 4 = 10 each way, here z 10..30. The other car's rear is 2 behind
    // its centre, so at 31.99 it lies at 29.99, just inside; at 32.01 it lies at 30.01, just
    // outside.
    Cars::CarController* beside = Car(left, 20 + 2.5f * 4 + 2 - 0.01f);  // its box reaches into the check box
    EXPECT_FALSE(Levels::TrafficDriver::HolderOf(*car)->LeftLaneFree());
    beside->GetTransform().SetPosition({beside->Position().x, 0.8f, 20 + 10 + 2 + 0.01f});
    EXPECT_TRUE(Levels::TrafficDriver::HolderOf(*car)->LeftLaneFree());
    car->GetTransform().SetPosition({0, 0.8f, 45});  // check box z 35..55 crosses the border at 50
    // No car is in the right lane, so the refusal comes from the border alone.
    EXPECT_FALSE(Levels::TrafficDriver::HolderOf(*car)->RightLaneFree());
}

TEST_F(LaneHolderTest, AnObstacleTenAheadInTheTargetLaneBlocksTheChangeButNotAt10_01) {
    // A length of 3 gives a check box of 7.5 each way, z 12.5..27.5, so the obstacle at 30 can be
    // refused only by its distance along the lane. A distance of exactly 10 still blocks.
    Cars::CarController* car = Car(mid, 20, 10, 3);  // short, so its check box ends before the obstacle
    Tests::TestObstacle* ob = Obstruct(right, 30);
    EXPECT_FALSE(Levels::TrafficDriver::HolderOf(*car)->RightLaneFree());
    ob->GetTransform().SetPosition({4, 0.5f, 30.01f});
    EXPECT_TRUE(Levels::TrafficDriver::HolderOf(*car)->RightLaneFree());
}

// A lane is free to pull into only with room along the road to the cars on
// it, whatever their X, and for the speeds involved: room for this car to
// brake to a slower car ahead, and for a faster car behind to brake to it.
// Every case has the other car outside the flat check box.
TEST_F(LaneHolderTest, PullingInNeedsRoomForTheSpeedsOfTheCarsAheadAndBehindInTheLane) {
    struct Case {
        const char* what;
        float otherZ, otherSpeed, ownSpeed;
        bool free;
    };
    // At the same distance of 15 the speed difference decides: closing in at 25 is refused, at 15
    // it is allowed.
    const Case cases[] = {
        {"a standing car 15 ahead while this one drives 25", 55, 0, 25, false},
        {"a car 15 ahead at the same speed", 55, 25, 25, true},
        {"a car 15 behind closing in at 25 on a standing car", 25, 25, 0, false},
        {"a car 15 behind at 5", 25, 5, 0, true},
        {"a car 15 ahead at 10 while this one drives 25", 55, 10, 25, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The check box is z 30..50 and ends right on the border, which still counts as inside one
        // box. The other car covers 53..57 or 23..27, outside it on either side.
        Cars::CarController* car = Car(mid, 40);
        Cars::CarController* other = Car(left, c.otherZ);
        // Car() left both with a set speed of 10; the case needs their actual speeds, which come
        // from the move vector.
        Moving(car, c.ownSpeed);
        Moving(other, c.otherSpeed);
        EXPECT_EQ(Levels::TrafficDriver::HolderOf(*car)->LeftLaneFree(), c.free);
        Levels::TrafficDriver::HolderOf(*car)->DoReset();
        Levels::TrafficDriver::HolderOf(*other)->DoReset();
    }
}

TEST_F(LaneHolderTest, ACarPullingIntoTheLaneFromItsOtherSideBlocksIt) {
    Cars::CarController* other = Car(right, 21);
    // Its body still covers x 3..5, outside the middle lane's -2..2, so the refusal below has to
    // come from the place it has taken in that lane.
    Levels::TrafficDriver::HolderOf(*other)->GrabLeftLane();  // into mid, still at x 4
    Cars::CarController* car = Car(left, 20);
    EXPECT_FALSE(Levels::TrafficDriver::HolderOf(*car)->RightLaneFree());
    Levels::TrafficDriver::HolderOf(*other)->DoReset();
    EXPECT_TRUE(Levels::TrafficDriver::HolderOf(*car)->RightLaneFree());
}

TEST_F(LaneHolderTest, OvertakingMovesOnePlacePerStep) {
    Cars::CarController* a = Car(mid, 10);
    Cars::CarController* b = Car(mid, 20);
    Cars::CarController* c = Car(mid, 30);
    a->GetTransform().SetPosition({a->Position().x, 0.8f, 35});  // passes b and c at once
    // One update swaps a with b only, giving b, a, c although a is already past c. The second
    // update gives b, c, a.
    Levels::TrafficDriver::HolderOf(*a)->OnSystemFixedUpdate(0.02f);
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*a)->Next(), Levels::TrafficDriver::HolderOf(*c)->ActiveLink());
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*b)->Next(), Levels::TrafficDriver::HolderOf(*a)->ActiveLink());
    Levels::TrafficDriver::HolderOf(*a)->OnSystemFixedUpdate(0.02f);
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*a)->Next(), nullptr);
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*c)->Next(), Levels::TrafficDriver::HolderOf(*a)->ActiveLink());
}

TEST_F(LaneHolderTest, ALaneChangeKeepsTheOldPlaceUntilTheCarArrives) {
    Cars::CarController* back = Car(mid, 10);
    Cars::CarController* car = Car(mid, 20);
    LaneHolder* h = Levels::TrafficDriver::HolderOf(*car);
    h->GrabLeftLane();
    EXPECT_EQ(h->Lane(), left);
    EXPECT_TRUE(h->Maneuvering());
    EXPECT_TRUE(Levels::TrafficDriver::HolderOf(*back)->IsNextManeuvering());
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*back)->Next(), h->m_OldLink) << "the car behind still sees it";
    // Puts the car on the x its holder is steering for, so the next update finds it arrived and
    // ends the manoeuvre.
    car->GetTransform().SetPosition({h->XPosition(), 0.8f, 20});
    h->OnSystemFixedUpdate(0.02f);
    EXPECT_TRUE(h->OnLane());
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*back)->Next(), nullptr) << "the old place is given up";
    // The old link has to be free again, since the next lane change needs a spare one.
    EXPECT_FALSE(h->m_OldLink->IsLinked());
}

}  // namespace
