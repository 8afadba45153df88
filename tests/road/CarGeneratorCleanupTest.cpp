/*
 * Tests how CarCleanupTrigger tracks pooled cars that enter its box and returns them to the pool
 * once they are far enough behind a reference point. The fixture sets up a pool and a trigger,
 * places cars at chosen z positions and steps the physics world, which is how the trigger learns
 * of them. The tests then call DoCleanup by hand or let frames run its timer, and read the result
 * from InsideCount and from whether the cars are still commissioned.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

#include "core/pooling/GenericPooler.h"
#include "core/pooling/PoolingExt.h"
#include "core/util/ComponentLookup.h"
#include "engine/content/Template.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "cars/CarController.h"
#include "road/CarCleanupTrigger.h"
#include "support/TestWorld.h"
#include "support/CarObserverStandIn.h"
#include "road/TrafficDriver.h"

namespace {

using Spawning::CarCleanupTrigger;

// A pooled car on the car layer whose character mover the trigger sees.
const char* kCar = R"({"name": "Car", "layer": 10, "components": [
  {"type": "CarController"}, {"type": "LaneHolder"}, {"type": "CarLink"}, {"type": "CarLink"},
  {"type": "CharacterMover", "fields": {"radius": 0.8, "height": 1.6}}]})";

class CarCleanupTest : public ::testing::Test {
protected:
    // Must stay declared before carTemplate: members are built in declaration order, and the
    // template's initializer already uses this world's assets.
    Tests::TestWorld world;
    engine::Template carTemplate{nlohmann::json::parse(kCar), "car.json", world.engine.Assets()};
    CarCleanupTrigger* trigger = nullptr;

    void SetUp() override {
        Tests::SetCarObserver({0, 0, -1e6f});  // cars do not drive by themselves
        world.Scene().CreateObject("Pooler").AddComponent<Pooling::GenericPooler>();
        // The reference point at z 100; the trigger box reaches 60 behind it and 20 ahead.
        auto& t = world.Scene().CreateObject("Cleanup");
        t.SetLayer(13);
        t.GetTransform().SetPosition({0, 0, 100});
        auto* box = t.AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({80, 8, 80});
        // The centre at z 100 - 20 = 80 with a half size of 40 gives a box from z 40 to z 120; the
        // car positions in the tests are chosen against these two edges.
        box->SetCenter({0, 2, -20});
        trigger = t.AddComponent<CarCleanupTrigger>();
    }

    Cars::CarController* Car(const glm::vec3& p) {
        auto* car = Pooling::PoolingExt::Pool<Cars::CarController>(&carTemplate, p);
        // No lane is needed, because the clean-up judges a car by its position alone.
        Levels::TrafficDriver::Of(*car)->Init(nullptr);
        return car;
    }
    void Step() { world.engine.Physics().Step(0.02f); }
};

// Asks ShouldDespawn directly, so neither tracking nor a physics step plays a part. A car goes
// when it is behind the point and at least 25 away horizontally: (15, 80) gives sqrt(15*15 +
// 20*20) = 25, right on the limit, while 30 to the side at z 100 is far enough but not behind.
TEST_F(CarCleanupTest, DistanceBoundariesBehindAndAhead) {
    Cars::CarController* car = Car({0, 0.8f, 50});
    auto at = [&](float x, float y, float z) {
        car->GetTransform().SetPosition({x, y, z});
        return trigger->ShouldDespawn(*car);
    };
    EXPECT_FALSE(at(0, 0.8f, 100 - 24.9f)) << "24.9 behind stays";
    EXPECT_TRUE(at(0, 0.8f, 75)) << "25 behind goes";
    EXPECT_TRUE(at(0, 40, 75)) << "the height does not count";
    EXPECT_TRUE(at(15, 0.8f, 80)) << "25 horizontally (15, 20), behind";
    EXPECT_FALSE(at(0, 0.8f, 200)) << "100 ahead never goes";
    EXPECT_FALSE(at(30, 0.8f, 100)) << "far to the side but not behind";
    EXPECT_FALSE(at(0, 0.8f, 100)) << "at the point itself";
}

TEST_F(CarCleanupTest, CarsEnteringTheTriggerAreTrackedAndRemovedOnePerCleanUp) {
    // These are 50, 45 and 40 behind the point, so all three qualify from the start and the loop
    // below can show that one call returns just one of them.
    std::vector<Cars::CarController*> behind{Car({-4, 0.8f, 50}), Car({0, 0.8f, 55}), Car({4, 0.8f, 60})};
    Cars::CarController* ahead = Car({0, 0.8f, 115});  // inside the box, 15 ahead of the point
    Cars::CarController* outside = Car({0, 0.8f, 20});  // behind the box: never entered
    Step();
    EXPECT_EQ(trigger->InsideCount(), 4u);
    EXPECT_TRUE(trigger->IsInside(ahead));
    EXPECT_FALSE(trigger->IsInside(outside));
    for (int round = 1; round <= 3; ++round) {
        trigger->DoCleanup();
        int returned = 0;
        for (auto* c : behind) returned += !c->IsCommissioned();
        EXPECT_EQ(returned, round) << "budget of one per clean-up";
    }
    // A fourth call has budget to spare but nothing to spend it on: the one car still tracked is
    // ahead of the point.
    trigger->DoCleanup();
    EXPECT_TRUE(ahead->IsCommissioned());
    EXPECT_TRUE(outside->IsCommissioned()) << "only cars that entered the trigger are removed";
    EXPECT_EQ(trigger->InsideCount(), 1u);
    // The car ahead falls behind later: it is still tracked after leaving the box.
    ahead->GetTransform().SetPosition({0, 0.8f, 10});
    // At z 10 the car is outside the box and 90 behind the point; the step lets the trigger notice
    // the exit before the clean-up runs.
    Step();
    trigger->DoCleanup();
    EXPECT_FALSE(ahead->IsCommissioned());
    EXPECT_EQ(trigger->InsideCount(), 0u);
}

TEST_F(CarCleanupTest, TheCleanUpRunsOnItsOwnAtRandomIntervalsOfAtMostASecond) {
    std::vector<Cars::CarController*> behind;
    // The cars stand at z 40 to 60, all more than 25 behind, so only the timer and the budget
    // decide how long the removal takes.
    for (int i = 0; i < 5; ++i) behind.push_back(Car({0, 0.8f, 40.0f + 5 * i}));
    Step();
    ASSERT_EQ(trigger->InsideCount(), 5u);
    int frames = 0;
    // The limit of 600 frames ends the loop if the clean-up does not run by itself; the checks
    // after it then fail instead of the test hanging.
    while (trigger->InsideCount() > 0 && frames < 600) {
        world.Frames(1);
        ++frames;
        EXPECT_LE(trigger->RecheckTimer(), 1.0f);
    }
    EXPECT_EQ(trigger->InsideCount(), 0u);
    EXPECT_LE(frames, 5 * 61) << "five clean-ups, each within a second";
    for (auto* c : behind) EXPECT_FALSE(c->IsCommissioned());
}

TEST_F(CarCleanupTest, ACarReturnedByAnotherWayIsForgottenWithoutUsingTheBudget) {
    Cars::CarController* gone = Car({0, 0.8f, 50});
    Cars::CarController* next = Car({0, 0.8f, 55});
    Step();
    ASSERT_EQ(trigger->InsideCount(), 2u);
    gone->Decommission(true);  // e.g. the level clean-up
    // This single call has to drop the car already returned and still return the other one; if
    // forgetting cost budget, next would stay commissioned.
    trigger->DoCleanup();
    EXPECT_FALSE(next->IsCommissioned());
    EXPECT_EQ(trigger->InsideCount(), 0u);
}

}  // namespace
