#include <gtest/gtest.h>

#include <vector>

#include "bench/PhysicsReplay.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/WorldImpl.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineWorld.h"

namespace {

// Cars as the game has them (a mover, a body box and a crash trigger on a
// kinematic body below it) driving through segment triggers on a road.
struct Road {
    Tests::EngineWorld world;
    std::vector<engine::CharacterMover*> cars;

    engine::PhysicsWorld& Physics() { return world.engine.Physics(); }
    engine::SceneObject& Object(const char* name, const glm::vec3& p, engine::Transform* parent = nullptr) {
        engine::SceneObject& o = world.Scene().CreateObject(name, parent);
        o.GetTransform().SetPosition(p);
        return o;
    }
    Road() {
        Object("Road", {0, -0.5f, 100}).AddComponent<engine::BoxCollider>()->SetSize({16, 1, 400});
        for (int i = 0; i < 4; ++i) {
            auto* segment = Object("Segment", {0, 2, i * 100.0f}).AddComponent<engine::BoxCollider>();
            segment->SetSize({16, 6, 100});
            segment->SetIsTrigger(true);
        }
        for (int i = 0; i < 12; ++i) {
            const glm::vec3 p((i % 4) * 4.0f - 6.0f, 1.0f, (i / 4) * 12.0f + 40);
            engine::SceneObject& car = Object("Car", p);
            auto* mover = car.AddComponent<engine::CharacterMover>();
            mover->SetRadius(0.9f);
            mover->SetHeight(1.6f);
            Object("Body", p, &car.GetTransform()).AddComponent<engine::BoxCollider>()->SetSize({1.8f, 1.2f, 4});
            engine::SceneObject& crash = Object("Crash", p, &car.GetTransform());
            auto* box = crash.AddComponent<engine::BoxCollider>();
            box->SetSize({2, 1.4f, 4.4f});
            box->SetIsTrigger(true);
            crash.AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            cars.push_back(mover);
        }
    }
    // The cars drive on, across segment borders, and one runs into the car
    // ahead; a query and a ray as the game makes them.
    void Frame(int frame) {
        for (size_t i = 0; i < cars.size(); ++i) {
            if (!cars[i]->GetSceneObject().ActiveSelf()) continue;
            const float speed = i == 2 ? 30.0f : 15.0f;
            cars[i]->Move(glm::vec3(0, -0.5f, speed) / 60.0f);
        }
        engine::Collider* buffer[4];
        Physics().OverlapSphere({0, 1, 60.0f + frame * 0.2f}, 4, buffer, 4);
        Physics().Raycast({0, 10, 50}, {0, -1, 0});
        Physics().Step(1.0f / 60.0f);
    }
    int GamePairs() { return Physics().Impl().BulletWorld().getPairCache()->getNumOverlappingPairs(); }
    int GameObjects() { return Physics().Impl().BulletWorld().getNumCollisionObjects(); }
};

TEST(PhysicsReplayTest, TheReplayedWorldKeepsTheGamesObjectsAndPairsFrameByFrame) {
    Road road;
    road.Frame(0);
    Bench::PhysicsReplay replay(road.Physics());
    ASSERT_EQ(replay.Objects(), road.GameObjects());
    int calls = 0;
    for (int frame = 1; frame <= 240; ++frame) {
        // Cars leave and come back as pooled cars do: unseen before a
        // mirror (which catches up), and while the calls are recorded.
        if (frame == 40) road.cars[0]->GetSceneObject().SetActive(false);
        if (frame % 10 == 0) replay.Mirror();
        replay.Record(true);
        if (frame == 60) road.cars[1]->GetSceneObject().SetActive(false);
        if (frame == 80) road.cars[0]->GetSceneObject().SetActive(true);
        road.Frame(frame);
        replay.Record(false);
        calls += replay.Replay();
        ASSERT_EQ(replay.Objects(), road.GameObjects()) << "frame " << frame;
        ASSERT_EQ(replay.Pairs(), road.GamePairs()) << "frame " << frame;
    }
    EXPECT_GT(road.GamePairs(), 12) << "the cars' movers and crash triggers are in segments";
    // Each frame at least: a contact test and a sweep per car, an overlap, a ray and a step.
    EXPECT_GE(calls, 240 * (2 * 10 + 3));
}

}  // namespace
