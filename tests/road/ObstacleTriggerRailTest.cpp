/*
 * A trigger box takes a fixed amount off the speed of a car that enters it and gives the same
 * amount back when the car leaves. One test drives a car through the box with physics steps; the
 * other calls the enter and exit handlers directly, so it needs no movement.
 */
#include <gtest/gtest.h>

#include "core/util/ComponentLookup.h"
#include "engine/content/Template.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "cars/CarController.h"
#include "road/obstacle/TriggerRail.h"
#include "support/TestWorld.h"

namespace {

using TriggerActions::TriggerRail;

class TriggerRailTest : public ::testing::Test {
protected:
    Tests::TestWorld world;
    TriggerRail* rail = nullptr;

    void SetUp() override {
        auto& z = world.Scene().CreateObject("SlowZone");
        z.SetLayer(13);
        z.GetTransform().SetPosition({0, 1, 50});
        auto* box = z.AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        // This is a full size, not half extents: 20 around z 50 gives 40 to 60.
        box->SetSize({12, 4, 20});
        rail = z.AddComponent<TriggerRail>();
    }

    // A car on the given layer, moved by its character mover.
    Cars::CarController* Car(int layer, engine::CharacterMover** mover) {
        auto& root = world.Scene().CreateObject("Car");
        root.SetLayer(layer);
        root.GetTransform().SetPosition({0, 0.8f, 20});
        auto* car = root.AddComponent<Cars::CarController>();
        car->SetCarSpeed(18);
        *mover = root.AddComponent<engine::CharacterMover>();
        return car;
    }
};

TEST_F(TriggerRailTest, ACarInsideTheZoneDrivesSlowerByTheSlowValueAndRegainsItOnLeaving) {
    engine::CharacterMover* mover = nullptr;
    Cars::CarController* car = Car(10, &mover);
    auto& physics = world.engine.Physics();
    float inside = -1;
    for (int i = 0; i < 60; ++i) {  // from z 20 to z 80 through the zone (z 40..60)
        mover->Move({0, 0, 1});
        physics.Step(0.02f);
        // The speed is sampled once, at the first step past the middle of the zone, and -1 marks
        // that no sample exists yet.
        if (inside < 0 && car->Position().z >= 50) inside = car->CarSpeed();
    }
    // The default slow value is 2, so 18 becomes 16.
    EXPECT_FLOAT_EQ(inside, 16);
    EXPECT_FLOAT_EQ(car->CarSpeed(), 18);
}

TEST_F(TriggerRailTest, OnlyTheCarLayerCountsAndAColliderWithoutACarIsIgnored) {
    engine::CharacterMover* mover = nullptr;
    Cars::CarController* car = Car(0, &mover);
    rail->OnTriggerEnter(*mover);
    EXPECT_FLOAT_EQ(car->CarSpeed(), 18);
    auto& stray = world.Scene().CreateObject("Stray");
    stray.SetLayer(10);
    // The layer is right but no car is attached, so the handler has to cope with an empty lookup.
    rail->OnTriggerEnter(*stray.AddComponent<engine::BoxCollider>());
    // Set before entering, so both directions use 3: 18 falls to 15 and returns to 18.
    rail->_slow = 3;
    engine::CharacterMover* carMover = nullptr;
    Cars::CarController* other = Car(10, &carMover);
    rail->OnTriggerEnter(*carMover);
    EXPECT_FLOAT_EQ(other->CarSpeed(), 15);
    rail->OnTriggerExit(*carMover);
    EXPECT_FLOAT_EQ(other->CarSpeed(), 18);
}

}  // namespace
