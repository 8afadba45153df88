/*
 * Checks what the physics costs once a scene is running: no heap allocations in warm frames,
 * sleeping for movers that nobody moves, and room for bursts such as a mass removal or a whole
 * level entering at once. Most tests share a traffic scene of movers with child colliders on a
 * road lined with trigger segments. The allocation tests set everything up and warm the world
 * first, then count over a narrow stretch. They make their assertions after that stretch, so that
 * the test's own work stays out of the count.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsTestSupport.h"
#include "engine/physics/detail/BulletAllocator.h"
#include "engine/physics/detail/WorldImpl.h"
#include "support/AllocationCounter.h"

namespace PhysicsTests {
namespace {

// Traffic as the game has it: a road, segment triggers along it, and cars
// made of a mover with a body collider and a crash trigger below it.
struct Traffic : PhysicsScene {
    std::vector<engine::CharacterMover*> cars;
    std::vector<engine::BoxCollider*> segments;

    explicit Traffic(int count) {
        Box("Road", {0, -0.5f, 250}, {40, 1, 1000});
        // Segment i is centred at z = 100 * i and is 100 long, so neighbours meet end to end: the
        // first covers z = -50 to 50, the next 50 to 150.
        for (int i = 0; i < 10; ++i) segments.push_back(&Box("Segment", {0, 2, i * 100.0f}, {30, 6, 100}, true));
        for (int i = 0; i < count; ++i) {
            // Five cars to a row, 4 apart in x, with rows 10 apart in z. Car 7 is in column 2 of
            // row 1, at x = 0 and z = 10.
            const glm::vec3 p((i % 5) * 4.0f - 8.0f, 1.0f, (i / 5) * 10.0f);
            engine::CharacterMover& car = Mover("Car", p, 0.8f, 2.0f);
            Object("Body", p, &car.GetTransform()).AddComponent<engine::BoxCollider>()->SetSize({1.8f, 1.2f, 4});
            auto* crash = Object("Crash", p, &car.GetTransform()).AddComponent<engine::BoxCollider>();
            crash->SetSize({2, 1.4f, 4.4f});
            crash->SetIsTrigger(true);
            cars.push_back(&car);
        }
        BodyBox("Player", {0, 5, 0});
    }
    void Frame() {
        // Each frame asks for 0.3 forward and about 1.92 down. The downward part keeps a car
        // pressed on the road, so it counts as grounded. Moves come before the step, which then
        // sees the new positions.
        for (engine::CharacterMover* car : cars) car->Move(glm::vec3(0, -96.04f, 15) * 0.02f);
        Physics().Step(0.02f);
    }
};

TEST(PhysicsSteadyStateTest, StepsMovesAndQueriesAllocateNothingOnceWarm) {
    Traffic traffic(40);
    engine::Collider* buffer[16];
    auto frame = [&] {
        traffic.Frame();
        traffic.Physics().OverlapSphere({0, 1, 20}, 5, buffer, 16);
        traffic.Physics().OverlapBox({0, 1, 20}, {2, 1, 5}, glm::quat(1, 0, 0, 0), buffer, 16);
        traffic.Physics().OverlapCapsule({0, -5, 30}, {0, 5, 30}, 3, buffer, 16);
        traffic.Physics().Raycast({0, 10, 10}, {0, -1, 0});
    };
    // The first 60 frames let buffers and pools grow to the size this traffic needs; the same work
    // repeated afterwards must fit in what is already there.
    for (int i = 0; i < 60; ++i) frame();
    long count;
    {
        Tests::AllocationCounter allocations;
        for (int i = 0; i < 60; ++i) frame();
        count = allocations.Count();
    }
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(traffic.cars[0]->IsGrounded());
}

TEST(PhysicsSteadyStateTest, CarsNobodyDrivesSleepUntilTheyMoveAndKeepTheirTriggers) {
    Traffic traffic(20);
    auto* segmentEvents = traffic.segments[0]->GetSceneObject().AddComponent<EventProbe>();
    using engine::detail::EntryKind;
    using engine::detail::WorldImpl;
    // Counts the movers that Bullet holds in its sleeping state. Objects without an owner are
    // passed over, and the kind is compared so that the road, the segments and the child colliders
    // do not add to the number.
    auto asleep = [&] {
        int n = 0;
        const btCollisionObjectArray& objects = traffic.Physics().Impl().BulletWorld().getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const auto* w = WorldImpl::Owner(objects[i]);
            if (w && w->kind == EntryKind::Mover && objects[i]->getActivationState() == ISLAND_SLEEPING) ++n;
        }
        return n;
    };
    // Moves the first cars of the list and leaves the others untouched, but steps the whole world,
    // so the others get the chance to fall asleep.
    auto drive = [&](size_t driven) {
        for (size_t i = 0; i < driven; ++i) traffic.cars[i]->Move(glm::vec3(0, -96.04f, 15) * 0.02f);
        traffic.Physics().Step(0.02f);
    };
    for (int i = 0; i < 5; ++i) drive(traffic.cars.size());
    EXPECT_EQ(asleep(), 0);
    for (int i = 0; i < 5; ++i) drive(5);
    EXPECT_EQ(asleep(), 15) << "the cars not driven";
    const int stays = segmentEvents->stays, exits = segmentEvents->exits;
    for (int i = 0; i < 5; ++i) drive(5);
    EXPECT_GT(segmentEvents->stays, stays) << "sleeping cars still stand in the first segment";
    // Even the last row starts at z = 30 and gains less than 2 over the test, far from the
    // segment's end at z = 50, so an exit here could only come from a sleeping car being dropped
    // from its overlap.
    EXPECT_EQ(segmentEvents->exits, exits);
    drive(traffic.cars.size());
    EXPECT_EQ(asleep(), 0) << "a move wakes a car";
}

// Counts exits without allocating (EventProbe keeps a log).
struct ExitCount : engine::Component {
    int exits = 0;
    void OnTriggerExit(engine::Collider&) override { ++exits; }
};

TEST(PhysicsSteadyStateTest, ACleanUpOfMoreCarsThanTheExitRoomAllocatesNothing) {
    // 300 cars, each inside a segment trigger: taking them all out in one
    // frame makes an exit event for every pair before the next step.
    Traffic traffic(300);
    std::vector<ExitCount*> counts;
    // The listeners are added before the warm frames, so adding them is not part of the count.
    for (engine::BoxCollider* s : traffic.segments) counts.push_back(s->GetSceneObject().AddComponent<ExitCount>());
    for (int i = 0; i < 10; ++i) traffic.Frame();
    long count;
    {
        Tests::AllocationCounter allocations;
        // Switching a car off takes its child colliders out as well. The exits are handed out by
        // the step that follows, so both have to be inside the counted stretch.
        for (engine::CharacterMover* car : traffic.cars) car->GetSceneObject().SetActive(false);
        traffic.Physics().Step(0.02f);
        count = allocations.Count();
    }
    EXPECT_EQ(count, 0);
    int exits = 0;
    for (const ExitCount* c : counts) exits += c->exits;
    // A lower bound of one exit for each car: a car brings several colliders, and the exact number
    // of pairs is not what is tested.
    EXPECT_GE(exits, 300);
}

TEST(PhysicsSteadyStateTest, AFreshWorldTakesInABusyLevelWithoutGoingToTheHeap) {
    using engine::detail::BulletAllocator;
    if (!BulletAllocator::Installed()) GTEST_SKIP() << "this build leaves Bullet on the plain heap";
    // 200 triggers and 200 solid boxes along a road, and one long kinematic
    // body through all the triggers: some 400 broad-phase entries and 200
    // pairs, more than a level at the default traffic holds. Made inactive
    // first (as pools make them), then entering the world at once.
    PhysicsScene scene;
    std::vector<engine::SceneObject*> objects;
    for (int i = 0; i < 200; ++i) {
        for (bool trigger : {true, false}) {
            // The triggers stand on x = 0 and the solids on x = 5, at z from 0 to 398. The beam
            // covers z = 0 to 400 at x = 0, so it crosses the 200 triggers and touches none of the
            // solids.
            engine::SceneObject& o = scene.Object(trigger ? "Trigger" : "Solid", {trigger ? 0.0f : 5.0f, 0, i * 2.0f});
            o.SetActive(false);
            auto* box = o.AddComponent<engine::BoxCollider>();
            box->SetIsTrigger(trigger);
            objects.push_back(&o);
        }
    }
    engine::SceneObject& beam = scene.Object("Beam", {0, 0, 200});
    beam.SetActive(false);
    beam.AddComponent<engine::BoxCollider>()->SetSize({1, 1, 400});
    beam.AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    objects.push_back(&beam);

    // Taken after building, so the comparison covers the activation and two steps: entering the
    // world, finding the pairs and keeping them.
    const size_t heapCalls = BulletAllocator::HeapCalls();
    for (engine::SceneObject* o : objects) o->SetActive(true);
    scene.Steps(2);
    EXPECT_EQ(BulletAllocator::HeapCalls(), heapCalls);
    // 200 triggers, 200 solids and the beam make 401, which shows that every object did enter the
    // world.
    EXPECT_EQ(scene.Physics().ColliderCount(), 401);
}

}  // namespace
}  // namespace PhysicsTests
