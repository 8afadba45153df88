/*
 * Tests how a car passes from a lane of one road segment to the same lane of the following one
 * when it leaves the first segment's trigger. The fixture chains two pooled segments along z and
 * clears their obstacles, so that cars move only when a test moves them. Some tests drive a car
 * through the trigger with physics steps, others call OnTriggerExit directly to reach a single
 * condition. The outcome is read from both sides: the lane the car's holder names, and the object
 * sets of the lanes themselves.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/pooling/GenericPooler.h"
#include "core/pooling/IGenericPoolElement.h"
#include "core/pooling/PoolingExt.h"
#include "core/util/ComponentLookup.h"
#include "engine/content/Template.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "cars/CarController.h"
#include "road/CarLink.h"
#include "road/ChainCheck.h"
#include "road/LaneHolder.h"
#include "road/Road.h"
#include "road/RoadData.h"
#include "road/RoadLane.h"
#include "road/RoadMarkup.h"
#include "road/SegmentTrigger.h"
#include "road/obstacle/GenericObstacle.h"
#include "road/obstacle/ObstacleLink.h"
#include "road/obstacle/ObstacleSpawnBounds.h"
#include "support/TestWorld.h"

#include <vector>
#include "road/TrafficDriver.h"
#include "support/CarObserverStandIn.h"

namespace {

// Traffic handed from segment to segment by each segment's SegmentTrigger.
const char* kCar = R"({"name": "Car", "layer": 10, "components": [
  {"type": "CarController"}, {"type": "LaneHolder", "fields": {"m_LaneTolerance": 0.05}},
  {"type": "CarLink"}, {"type": "CarLink"},
  {"type": "CharacterMover", "fields": {"radius": 0.6, "height": 1.2}}]})";

class SegmentHandoverTest : public ::testing::Test {
protected:
    // Has to come before carTemplate, whose initializer takes the assets from this already built
    // world.
    Tests::TestWorld world;
    engine::Template carTemplate{nlohmann::json::parse(kCar), "car.json", world.engine.Assets()};
    Levels::Road* s1 = nullptr;
    Levels::Road* s2 = nullptr;

    void SetUp() override {
        Tests::SetCarObserver({0, 0, -1e6f});  // moved by the test only
        world.Scene().CreateObject("Pooler").AddComponent<Pooling::GenericPooler>();
        // Both segments come from the same template, which is also what lets the pool hand a
        // returned segment out again in the last test.
        const auto* tpl = &world.engine.Assets().Load<engine::Template>("road/segments/SegmentOpen");
        s1 = Pooling::PoolingExt::Pool<Levels::Road>(tpl, glm::vec3(0, 0, 0));
        s1->Init(nullptr, nullptr, Generator::ColorIndexData{});
        s2 = Pooling::PoolingExt::Pool<Levels::Road>(tpl, glm::vec3(0, 0, 99.9f));
        // Passing s1 makes it the predecessor of s2; this link is how a car leaving s1 finds the
        // lanes of s2. Nothing follows s2 yet.
        s2->Init(s1, nullptr, Generator::ColorIndexData{});
        for (Levels::Road* r : {s1, s2}) ClearObstacles(r);  // obstacles would stop the movers
    }

    // Returns a segment's obstacles the way the segment does when recycled:
    // out of the chains and out of the lanes' object sets.
    static void ClearObstacles(Levels::Road* r) {
        for (Pooling::IGenericPoolElement* e : r->ObstacleSpawner()->SpawnedObstacles()) {
            auto* o = dynamic_cast<Obstacle::GenericObstacle*>(e);
            // Loops over a vector of its own, so changes to the obstacle's link list during the
            // removal cannot disturb the iteration. Each link is taken out of every lane of the
            // segment, without asking which lane holds it.
            for (Levels::ObstacleLink* link : std::vector<Levels::ObstacleLink*>(o->ActiveLinks()))
                for (int i = 0; i < r->Markup()->LaneCount(); ++i) (*r->Markup())[i]->RemoveObject(link);
            // Comes after the links are out of the lanes, so that no lane keeps a link of an
            // obstacle that is back in its pool.
            o->Decommission(false);
        }
    }
    Cars::CarController* Car(Levels::RoadLane* lane, float z) {
        // The x is taken from the lane's centre, so the car already stands on the lane that Init
        // then gives it.
        auto* car = Pooling::PoolingExt::Pool<Cars::CarController>(&carTemplate, glm::vec3(lane->GetCenterAt({}).x, 0.8f, z));
        Levels::TrafficDriver::Of(*car)->Init(lane);
        return car;
    }
    // Moves the car's mover forward by dz per physics step.
    void Drive(Cars::CarController* car, int steps, float dz = 1) {
        auto* mover = car->GetSceneObject().GetComponent<engine::CharacterMover>();
        for (int i = 0; i < steps; ++i) {
            // Stepping after each move lets the trigger see the car along the way rather than just
            // at the end: from z 90, 8 steps of 1 lead to z 98 and 6 more to z 104.
            mover->Move({0, 0, dz});
            world.engine.Physics().Step(0.02f);
        }
    }
    static Levels::RoadLane* Lane(Levels::Road* r, int i) { return (*r->Markup())[i]; }
};

TEST_F(SegmentHandoverTest, ACarLeavingASegmentsTriggerTakesTheMatchingLaneOfTheNextSegment) {
    Cars::CarController* car = Car(Lane(s1, 1), 90);
    // Remembered before the drive, because the handover must change the lane without changing the
    // x the car steers for.
    const float x = Levels::TrafficDriver::HolderOf(*car)->XPosition();
    Drive(car, 8);  // z 98: still inside the first trigger
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*car)->Lane(), Lane(s1, 1));
    Drive(car, 6);  // z 104: left it
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*car)->Lane(), Lane(s2, 1));
    // The holder and the lane sets each record where the car is, so both are checked: the link has
    // to be in the new lane and gone from the old one.
    EXPECT_TRUE(Lane(s2, 1)->ObjectsOnLane().Contains(Levels::TrafficDriver::HolderOf(*car)->ActiveLink()));
    EXPECT_FALSE(Lane(s1, 1)->ObjectsOnLane().Contains(Levels::TrafficDriver::HolderOf(*car)->ActiveLink()));
    EXPECT_FLOAT_EQ(Levels::TrafficDriver::HolderOf(*car)->XPosition(), x) << "the target x stays";
    EXPECT_EQ(Levels::ChainCheck::Roads({s1, s2}), "");
}

TEST_F(SegmentHandoverTest, ACarLeavingTheNewestSegmentKeepsItsLane) {
    // From z 190, 15 steps lead to z 205, beyond the end of s2. With no following segment there is
    // no lane to hand over to, so the car keeps the one it has.
    Cars::CarController* car = Car(Lane(s2, 2), 190);
    Drive(car, 15);
    EXPECT_GT(car->Position().z, 200.8f);
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*car)->Lane(), Lane(s2, 2));
}

TEST_F(SegmentHandoverTest, OnlyCollidersOnTheMaskCountAndAReturnedCarIsNotPutBackOnALane) {
    auto* trigger = s1->GetSceneObject().GetComponentInChildren<Levels::SegmentTrigger>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->m_Road, s1);
    EXPECT_TRUE(trigger->IsRightLayer(10));
    // 42 % 32 = 10, the car layer.
    EXPECT_TRUE(trigger->IsRightLayer(42)) << "layer numbers are taken modulo 32";
    EXPECT_FALSE(trigger->IsRightLayer(11));
    EXPECT_FALSE(trigger->IsRightLayer(0));

    Cars::CarController* car = Car(Lane(s1, 0), 50);
    auto* mover = car->GetSceneObject().GetComponent<engine::CharacterMover>();
    // The same exit is reported twice with just the layer changed, so the layer alone explains why
    // the first call is ignored and the second moves the car to s2. At z 50 the car is far enough
    // along the trigger to count as leaving.
    car->GetSceneObject().SetLayer(0);
    trigger->OnTriggerExit(*mover);
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*car)->Lane(), Lane(s1, 0));
    car->GetSceneObject().SetLayer(10);
    trigger->OnTriggerExit(*mover);
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*car)->Lane(), Lane(s2, 0));

    // A car returned to its pool inside the trigger: the engine reports its
    // exit after the next step, and the car must stay off the road.
    Cars::CarController* gone = Car(Lane(s1, 2), 50);
    // This step registers the car as inside; without it there would be no exit to report after the
    // car is returned.
    world.engine.Physics().Step(0.02f);
    gone->Decommission(false);
    world.engine.Physics().Step(0.02f);
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*gone)->Lane(), nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Lane(s1, i)->ObjectsOnLane().Contains(Levels::TrafficDriver::HolderOf(*gone)->ActiveLink()));
        EXPECT_FALSE(Lane(s2, i)->ObjectsOnLane().Contains(Levels::TrafficDriver::HolderOf(*gone)->ActiveLink()));
    }
}

TEST_F(SegmentHandoverTest, LateExitsOfCarsThatAreNotLeavingTheSegmentAreIgnored) {
    auto* trigger1 = s1->GetSceneObject().GetComponentInChildren<Levels::SegmentTrigger>();
    // A car of the second segment (a pooled car back on the road elsewhere)
    // reported as leaving the first segment's trigger keeps its lane.
    Cars::CarController* other = Car(Lane(s2, 1), 150);
    trigger1->OnTriggerExit(*other->GetSceneObject().GetComponent<engine::CharacterMover>());
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*other)->Lane(), Lane(s2, 1));
    // A car of the first segment short of its trigger's middle keeps its lane too.
    Cars::CarController* behind = Car(Lane(s1, 1), 30);
    trigger1->OnTriggerExit(*behind->GetSceneObject().GetComponent<engine::CharacterMover>());
    EXPECT_EQ(Levels::TrafficDriver::HolderOf(*behind)->Lane(), Lane(s1, 1));
}

TEST_F(SegmentHandoverTest, ASegmentRecycledAndPlacedAnewInOneFrameDoesNotHandOnTheCarsItLeftBehind) {
    Cars::CarController* car = Car(Lane(s1, 0), 30);
    world.engine.Physics().Step(0.02f);  // the car is inside the first trigger
    const auto* tpl = &world.engine.Assets().Load<engine::Template>("road/segments/SegmentOpen");
    // No physics step runs between here and the new placement, so the trigger still counts the car
    // at z 30 as inside when it turns up at z 199.8.
    s1->Decommission(false);
    Levels::Road* s3 = Pooling::PoolingExt::Pool<Levels::Road>(tpl, glm::vec3(0, 0, 199.8f));
    ASSERT_EQ(s3, s1) << "the pool hands the same segment out again";
    s3->Init(s2, nullptr, Generator::ColorIndexData{});
    Levels::Road* s4 = Pooling::PoolingExt::Pool<Levels::Road>(tpl, glm::vec3(0, 0, 299.7f));
    // Gives s3 a following segment. Without one, a wrong handover would have no lane to go to and
    // the test would pass for the wrong reason.
    s4->Init(s3, nullptr, Generator::ColorIndexData{});
    world.engine.Physics().Step(0.02f);  // the moved trigger reports the car's exit
    // s1 needs no check of its own, since s3 is the same object.
    for (Levels::Road* r : {s2, s3, s4})
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(Lane(r, i)->ObjectsOnLane().Contains(Levels::TrafficDriver::HolderOf(*car)->ActiveLink()));
    EXPECT_EQ(Levels::ChainCheck::Roads({s2, s3, s4}), "");
}

}  // namespace
