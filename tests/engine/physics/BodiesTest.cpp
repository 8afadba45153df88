/*
 * Exercises rigid bodies and colliders in the physics world: falling, contacts, kinematic motion,
 * constraints, collision filters, and enabling or destroying parts. Each test builds a small scene
 * with the PhysicsScene helpers, advances it with Step or Steps, then reads back transforms,
 * velocities and the counts kept by EventProbe components. Simulation moves only when stepped, and
 * Steps uses 0.02 s per step, so 50 steps make one second. Some results, such as an impulse's
 * change of velocity, are read before any step because they must show at once.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsSettings.h"
#include "PhysicsTestSupport.h"

namespace PhysicsTests {
namespace {

class BodiesTest : public ::testing::Test, protected PhysicsScene {};

TEST_F(BodiesTest, WorldStandsStillUntilStepped) {
    engine::Rigidbody& body = BodyBox("Body", {0, 5, 0});
    world.Frames(10);
    EXPECT_FLOAT_EQ(body.GetTransform().Position().y, 5.0f);
    EXPECT_EQ(Physics().StepCount(), 0u);
    Physics().Step(0.02f);
    EXPECT_LT(body.GetTransform().Position().y, 5.0f);
    // The tolerance leaves room for 0.02f, which differs from the double 0.02 by about 4.5e-10.
    EXPECT_NEAR(Physics().SimulatedTime(), 0.02, 1e-9);
    EXPECT_FLOAT_EQ(body.Velocity().y, -9.81f * 0.02f);  // one step of exactly that length
}

TEST_F(BodiesTest, BodyDroppedOnGroundRaisesOneCollisionEnterOnEachSide) {
    engine::BoxCollider& ground = Ground();
    auto* groundProbe = ground.GetSceneObject().AddComponent<EventProbe>();
    engine::Rigidbody& body = BodyBox("Body", {0, 2, 0});
    auto* bodyProbe = body.GetSceneObject().AddComponent<EventProbe>();
    Steps(300);  // falls, bounces a little, rests
    // The body touches down, bounces and settles, and all of that must count as one enter on each
    // side.
    EXPECT_EQ(bodyProbe->collisions, 1);
    EXPECT_EQ(groundProbe->collisions, 1);
    EXPECT_EQ(bodyProbe->lastCollision.collider, &ground);
    EXPECT_EQ(groundProbe->lastCollision.rigidbody, &body);
    // ASSERT, because the lines below read contact 0.
    ASSERT_GT(bodyProbe->lastCollision.contactCount, 0);
    // Each side gets the normal pointing towards itself, so the same contact reads +y for the body
    // and -y for the ground.
    EXPECT_GT(bodyProbe->lastCollision.GetContact(0).normal.y, 0.9f);   // from the ground towards the body
    EXPECT_LT(groundProbe->lastCollision.GetContact(0).normal.y, -0.9f);
    EXPECT_GT(bodyProbe->lastCollision.relativeVelocity.y, 4.0f);       // the ground came at it at ~6 u/s
    EXPECT_NEAR(body.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(bodyProbe->enters, 0);
}

TEST_F(BodiesTest, KinematicBodyDoesNotFallAndFollowsItsTransform) {
    engine::Rigidbody& body = BodyBox("Kinematic", {0, 3, 0}, true);
    Steps(50);
    EXPECT_FLOAT_EQ(body.GetTransform().Position().y, 3.0f);
    // A kinematic body must ignore forces: the impulse may neither move it now nor build up for
    // later.
    body.AddForce({0, 100, 0}, engine::ForceMode::Impulse);
    Steps(5);
    EXPECT_FLOAT_EQ(body.GetTransform().Position().y, 3.0f);
    // The move is picked up by the next step, which turns the distance covered into a velocity.
    body.GetTransform().SetPosition({1, 3, 0});
    Steps(1);
    EXPECT_NEAR(body.Velocity().x, 50.0f, 1e-3f);  // 1 unit in one 0.02 s step
}

TEST_F(BodiesTest, KinematicBodyPushesADynamicOne) {
    Ground();
    engine::Rigidbody& pusher = BodyBox("Pusher", {-3, 0.5f, 0}, true);
    engine::Rigidbody& box = BodyBox("Box", {0, 0.5f, 0});
    for (int i = 0; i < 100; ++i) {
        // Moving by 0.05 before each step makes the pusher travel at 2.5 units per second instead
        // of jumping into the box. The unit boxes meet when the pusher reaches x = -1, and it ends
        // at 1.95, so the box must end well past x = 1.
        pusher.GetTransform().SetPosition({-3 + i * 0.05f, 0.5f, 0});
        Physics().Step(0.02f);
    }
    EXPECT_GT(box.GetTransform().Position().x, 1.0f);
}

TEST_F(BodiesTest, SwitchingKinematicOffStartsAtRestThenImpulseChangesVelocityByImpulseOverMass) {
    engine::Rigidbody& body = BodyBox("Body", {0, 10, 0}, true);
    body.SetMass(2.0f);
    // With gravity off, the velocities below come from the impulse and the velocity change alone.
    body.SetUseGravity(false);
    Steps(3);
    body.SetIsKinematic(false);
    EXPECT_EQ(body.Velocity(), glm::vec3(0.0f));
    // Divided by the mass of 2, the impulse gives 2 in y and 5 in z, visible without a step.
    body.AddForce({0, 4, 10}, engine::ForceMode::Impulse);
    EXPECT_NEAR(body.Velocity().y, 2.0f, 1e-5f);
    EXPECT_NEAR(body.Velocity().z, 5.0f, 1e-5f);
    // VelocityChange leaves mass out: x rises by the full 1, not by 0.5.
    body.AddForce({1, 0, 0}, engine::ForceMode::VelocityChange);
    EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-5f);
    // Half a second at z speed 5 moves the body 2.5.
    Physics().Step(0.5f);
    EXPECT_NEAR(body.GetTransform().Position().z, 2.5f, 1e-4f);
}

TEST_F(BodiesTest, ConstraintsFreezeAxes) {
    engine::Rigidbody& body = BodyBox("Body", {0, 10, 0});
    body.SetVelocity({1, 5, 1});
    // Freezing the axis must also drop the velocity it already has, while x keeps its speed of 1
    // and covers one unit in 50 steps.
    body.SetConstraints(engine::kFreezePositionY | engine::kFreezeRotation);
    EXPECT_FLOAT_EQ(body.Velocity().y, 0.0f);
    Steps(50);
    EXPECT_FLOAT_EQ(body.GetTransform().Position().y, 10.0f);
    EXPECT_NEAR(body.GetTransform().Position().x, 1.0f, 1e-3f);
    // The old upward speed of 5 must not come back. If it did, the body would be above 10 after
    // 0.2 s, since gravity takes back only about 0.2 of the one unit gained.
    body.SetConstraints(engine::kConstraintsNone);
    Steps(10);
    EXPECT_LT(body.GetTransform().Position().y, 10.0f);
}

TEST_F(BodiesTest, IgnoredPairsDoNotCollide) {
    engine::BoxCollider& ground = Ground();
    auto* groundProbe = ground.GetSceneObject().AddComponent<EventProbe>();
    engine::Rigidbody& body = BodyBox("Body", {0, 2, 0});
    auto& bodyCollider = *body.GetSceneObject().GetComponent<engine::BoxCollider>();
    Physics().IgnoreCollision(bodyCollider, ground);
    // Asked with the arguments swapped, because the pair has no order.
    EXPECT_TRUE(Physics().IsCollisionIgnored(ground, bodyCollider));
    Steps(100);
    EXPECT_LT(body.GetTransform().Position().y, -5.0f);
    EXPECT_EQ(groundProbe->collisions, 0);
}

TEST_F(BodiesTest, IgnoringAPairAlreadyTouchingLetsItGoAndUnignoringRestoresIt) {
    engine::BoxCollider& ground = Ground();
    engine::Rigidbody& body = BodyBox("Body", {0, 0.5f, 0});
    auto& bodyCollider = *body.GetSceneObject().GetComponent<engine::BoxCollider>();
    // Lets the body settle first, so that the ignore has to act on an existing contact and not
    // just prevent a new one.
    Steps(20);
    EXPECT_NEAR(body.GetTransform().Position().y, 0.5f, 0.05f);
    Physics().IgnoreCollision(bodyCollider, ground, true);
    // Ten steps of free fall cover about 0.2 units from 0.5, barely enough for the bound of 0.3,
    // so fewer steps would fail.
    Steps(10);
    EXPECT_LT(body.GetTransform().Position().y, 0.3f);
    Physics().IgnoreCollision(bodyCollider, ground, false);
    // The body has sunk into the ground by now. It is lifted clear and stopped so that it lands
    // afresh, with the pair colliding again.
    body.GetTransform().SetPosition({0, 2, 0});
    body.SetVelocity({0, 0, 0});
    Steps(100);
    EXPECT_NEAR(body.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(BodiesTest, LayersThatDoNotCollidePassThroughEachOther) {
    Ground(3);
    engine::Rigidbody& body = BodyBox("Body", {0, 2, 0}, false, 4);
    // Set after both objects exist, so the change must reach colliders already in the world. The
    // query below swaps the layers to show that the matrix is symmetric, and layer 3 must still
    // collide with itself.
    Physics().SetLayerCollision(3, 4, false);
    EXPECT_FALSE(Physics().LayersCollide(4, 3));
    EXPECT_TRUE(Physics().LayersCollide(3, 3));
    Steps(100);
    EXPECT_LT(body.GetTransform().Position().y, -5.0f);
}

TEST_F(BodiesTest, SettingsAssetSetsNamesMatrixGravityAndTriggerDefault) {
    engine::PhysicsSettings s;
    // A name's place in the list is its layer number: Ground is 9 and Car is 10, and empty entries
    // are unnamed layers. GetMask then sets bits 9 and 10.
    s.layerNames = {"Default", "", "", "", "", "", "", "", "", "Ground", "Car"};
    s.ignoredLayerPairs = {{9, 10}};
    s.gravity = {0, -20, 0};
    s.queriesHitTriggers = false;
    Physics().ApplySettings(s);
    EXPECT_EQ(Physics().NameToLayer("Car"), 10);
    EXPECT_EQ(Physics().LayerName(9), "Ground");
    EXPECT_EQ(Physics().GetMask({"Ground", "Car"}), (1u << 9) | (1u << 10));
    EXPECT_FALSE(Physics().LayersCollide(10, 9));
    EXPECT_TRUE(Physics().LayersCollide(10, 10));
    EXPECT_EQ(Physics().Gravity(), glm::vec3(0, -20, 0));
    EXPECT_FALSE(Physics().QueriesHitTriggers());
    engine::Rigidbody& body = BodyBox("Body", {0, 0, 0});
    // Gravity of -20 over 0.1 s gives -2, which shows that the asset's value drives the simulation
    // and is not merely stored.
    Physics().Step(0.1f);
    EXPECT_NEAR(body.Velocity().y, -2.0f, 1e-4f);
}

TEST_F(BodiesTest, CompoundOfChildCollidersMovesWithTheBodyAndScaleApplies) {
    Ground();
    engine::SceneObject& root = Object("Root", {0, 5, 0});
    engine::SceneObject& child = Object("Child", {2, 5, 0}, &root.GetTransform());
    child.GetTransform().SetLocalScale({2, 2, 2});
    child.AddComponent<engine::BoxCollider>();  // 2 x 2 x 2 after scale
    auto* childProbe = child.AddComponent<EventProbe>();
    // Added after the child's collider, which must still be taken over by this body on the parent.
    auto* rb = root.AddComponent<engine::Rigidbody>();
    // Without rotation the child keeps its offset from the root, so both must come to rest at the
    // same height.
    rb->SetConstraints(engine::kFreezeRotation);
    auto* rootProbe = root.AddComponent<EventProbe>();
    Steps(200);
    EXPECT_EQ(child.GetComponent<engine::BoxCollider>()->AttachedRigidbody(), rb);
    // The child's box rests on the ground: its centre at y = 1.
    EXPECT_NEAR(child.GetTransform().Position().y, 1.0f, 0.05f);
    EXPECT_NEAR(root.GetTransform().Position().y, 1.0f, 0.05f);
    EXPECT_EQ(childProbe->collisions, 1);
    EXPECT_EQ(rootProbe->collisions, 1);  // the body's object hears its colliders' contacts
    // The ground is a collider without a rigid body, so it is not counted.
    EXPECT_EQ(Physics().BodyCount(), 1);
}

TEST_F(BodiesTest, DisablingTheBodyLeavesItsCollidersStaticAndReEnablingResumes) {
    engine::Rigidbody& body = BodyBox("Body", {0, 5, 0});
    auto& collider = *body.GetSceneObject().GetComponent<engine::BoxCollider>();
    body.SetVelocity({0, -1, 0});
    body.SetEnabled(false);
    // Applies the change without a step, so the collider can be checked while no simulated time
    // has passed.
    Physics().SyncTransforms();
    EXPECT_EQ(collider.AttachedRigidbody(), nullptr);
    EXPECT_TRUE(collider.IsInWorld());
    Steps(10);
    EXPECT_FLOAT_EQ(body.GetTransform().Position().y, 5.0f);
    body.SetEnabled(true);
    // The velocity set before disabling is kept. It is read before the next step, so gravity has
    // not added to it yet.
    EXPECT_FLOAT_EQ(body.Velocity().y, -1.0f);
    Steps(1);
    EXPECT_EQ(collider.AttachedRigidbody(), &body);
    EXPECT_LT(body.GetTransform().Position().y, 5.0f);
}

TEST_F(BodiesTest, DestroyingObjectsTakesThemOutOfTheWorld) {
    Ground();
    engine::Rigidbody& body = BodyBox("Body", {0, 2, 0});
    EXPECT_EQ(Physics().ColliderCount(), 2);
    Steps(5);
    Scene().DestroyImmediate(body.GetSceneObject());
    EXPECT_EQ(Physics().ColliderCount(), 1);
    // The ground remains as a collider but was never a body, hence 1 and 0.
    EXPECT_EQ(Physics().BodyCount(), 0);
    // Stepping again after the removal shows that the world no longer touches the destroyed body.
    Steps(5);
}

}  // namespace
}  // namespace PhysicsTests
