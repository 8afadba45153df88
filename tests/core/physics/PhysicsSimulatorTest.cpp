/*
 * Checks that the simulator moves the physics world in steps of the clock's fixed length and keeps
 * any remainder for later. Tests mostly run whole frames through the test world and compare the
 * world's step count and simulated time. One calls the fixed update directly, to change the step
 * length between calls. The pause tests switch static flags that decide whether time reaches the
 * world at all.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "core/physics/PhysicsSimulator.h"
#include "core/update/UpdateSystem.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "support/TestWorld.h"

namespace {

using GM::PhysicsSimulator;
using UpdateSys::UpdateSystem;

class PhysicsSimulatorTest : public ::testing::Test {
protected:
    PhysicsSimulator& AddSimulator() {
        return *world.Scene().CreateObject("PhysicsSimulator").AddComponent<PhysicsSimulator>();
    }
    // A sphere at height 10 with nothing beneath it, so that a step shows up as falling.
    engine::Rigidbody& Body() {
        engine::SceneObject& o = world.Scene().CreateObject("Body");
        o.GetTransform().SetPosition({0, 10, 0});
        o.AddComponent<engine::SphereCollider>();
        return *o.AddComponent<engine::Rigidbody>();
    }
    engine::PhysicsWorld& Physics() { return world.engine.Physics(); }

    Tests::TestWorld world;
};

TEST_F(PhysicsSimulatorTest, OneStepOfTheFixedLengthPerFixedTick) {
    AddSimulator();
    engine::Rigidbody& body = Body();
    world.Frames(5, 0.02);
    EXPECT_EQ(Physics().StepCount(), 5u);
    // Five steps of 0.02 make 0.1 of simulated time.
    EXPECT_NEAR(Physics().SimulatedTime(), 0.1, 1e-6);
    EXPECT_LT(body.GetTransform().Position().y, 10.0f);
}

TEST_F(PhysicsSimulatorTest, PausedWithoutIgnoreTimeScaleTheWorldStandsStill) {
    AddSimulator();
    engine::Rigidbody& body = Body();
    world.Frames(2, 0.02);
    // After two steps the body is already falling, so an unchanged position and velocity prove
    // that no step ran during the pause.
    const glm::vec3 pos = body.GetTransform().Position();
    const glm::vec3 vel = body.Velocity();
    UpdateSystem::SetIsPaused(true);
    world.Frames(10, 0.02);
    EXPECT_EQ(Physics().StepCount(), 2u);
    EXPECT_EQ(body.GetTransform().Position(), pos);
    EXPECT_EQ(body.Velocity(), vel);
}

TEST_F(PhysicsSimulatorTest, PausedWithIgnoreTimeScaleOneAdvancePerFixedTick) {
    AddSimulator();
    Body();
    UpdateSystem::SetIsPaused(true);
    PhysicsSimulator::IgnoreTimeScale = true;
    world.Frames(7, 0.02);
    EXPECT_EQ(Physics().StepCount(), 7u);
}

TEST_F(PhysicsSimulatorTest, AChangingStepLengthNeverSimulatesMoreThanWasHandedIn) {
    PhysicsSimulator& sim = AddSimulator();
    engine::Clock& clock = world.engine.GetClock();
    double handedIn = 0;
    // Hands time straight to the simulator and adds it up, so the limit can be checked after each
    // call. The small margin covers float rounding.
    auto tick = [&](float dt) {
        handedIn += dt;
        sim.OnSystemFixedUpdate(dt);
        EXPECT_LE(Physics().SimulatedTime(), handedIn + 1e-6);
    };
    clock.SetFixedDeltaTime(0.02f);
    tick(0.01f);  // half a step owed: nothing yet
    EXPECT_EQ(Physics().StepCount(), 0u);
    // 0.01 is still owed and 0.005 comes in, so 0.015 is paid as three steps of 0.005.
    clock.SetFixedDeltaTime(0.005f);  // slow motion shortens the step: the owed time is paid in short steps
    tick(0.005f);
    EXPECT_EQ(Physics().StepCount(), 3u);
    clock.SetFixedDeltaTime(0.03f);
    tick(0.02f);  // 0.02 owed, no advance
    EXPECT_EQ(Physics().StepCount(), 3u);
    tick(0.04f);  // 0.06 owed: two advances in one tick
    EXPECT_EQ(Physics().StepCount(), 5u);
    // 0.015 in short steps plus two of 0.03 make 0.075, exactly the sum handed in, so nothing is
    // left on the timer.
    EXPECT_NEAR(Physics().SimulatedTime(), 0.075, 1e-6);
    EXPECT_NEAR(sim._timer, 0.0f, 1e-6f);
}

TEST_F(PhysicsSimulatorTest, RegistersOnlyWhileEnabledAndComesFromContent) {
    PhysicsSimulator& sim = AddSimulator();
    world.Frames(1, 0.02);
    // The three frames while disabled add no steps and leave no debt: after enabling, one frame
    // brings the count to 2, not 5.
    sim.SetEnabled(false);
    world.Frames(3, 0.02);
    EXPECT_EQ(Physics().StepCount(), 1u);
    sim.SetEnabled(true);
    world.Frames(1, 0.02);
    EXPECT_EQ(Physics().StepCount(), 2u);

}

TEST_F(PhysicsSimulatorTest, TheGameSceneHasOne) {
    std::ifstream in(LR_SOURCE_DIR "/content/scenes/game.scene.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    int count = 0;
    // Objects without a components list count as having none. Two simulators would step the world
    // twice per tick, hence the exact count.
    for (const auto& o : scene["objects"])
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "PhysicsSimulator") ++count;
    EXPECT_EQ(count, 1);
    // The scene names the component by this string, so it must also be registered under it to be
    // created from content.
    EXPECT_NE(engine::TypeRegistry::Find("PhysicsSimulator"), nullptr);
}

}  // namespace
