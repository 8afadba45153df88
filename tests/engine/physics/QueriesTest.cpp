/*
 * Checks raycasts, overlap queries and collider bounds of the 3D physics world, mostly without
 * stepping it. The tests build a scene, query it, change something and query again, so the results
 * depend on the world taking in pending transform, layer and shape changes when a query arrives.
 * Filters come from three places that work together: the layer mask, the trigger argument of the
 * call and the world-wide trigger setting. The last test does step the world, to show that a mesh
 * without triangles can serve as a falling body's shape.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsTestSupport.h"
#include "engine/render/Mesh.h"

namespace PhysicsTests {
namespace {

using engine::QueryTriggerInteraction;

class QueriesTest : public ::testing::Test, protected PhysicsScene {};

TEST_F(QueriesTest, RaycastMeasuresHeightAboveTheGround) {
    engine::BoxCollider& ground = Ground(9);
    // The ray starts 7.5 above the ground's top at y = 0, so the hit distance equals the height. A
    // limit of 7.0 ends the ray half a unit above the ground and gives an empty result.
    auto hit = Physics().Raycast({3, 7.5f, 2}, {0, -1, 0}, 100.0f, 1u << 9);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit->collider, &ground);
    // A collider with no body above it reports a null rigidbody, so callers have to test the
    // pointer before using it.
    EXPECT_EQ(hit->rigidbody, nullptr);
    EXPECT_FALSE(Physics().Raycast({3, 7.5f, 2}, {0, -1, 0}, 7.0f, 1u << 9).has_value());  // too short
    EXPECT_FALSE(Physics().Raycast({3, 7.5f, 2}, {0, -1, 0}, 100.0f, 1u << 8).has_value());  // other layer
}

TEST_F(QueriesTest, RaycastTakesTheNearestAndHonoursTriggers) {
    Ground();
    engine::BoxCollider& zone = Box("Zone", {0, 3, 0}, {2, 2, 2}, true);
    // The direction need not have unit length to find the right collider. Ignore skips the zone
    // although the world-wide setting still lets queries hit triggers.
    auto solid = Physics().Raycast({0, 10, 0}, {0, -2, 0}, 100.0f, engine::kAllLayers, QueryTriggerInteraction::Ignore);
    ASSERT_TRUE(solid.has_value());
    EXPECT_EQ(solid->collider->Name(), "Ground");
    auto any = Physics().Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(any.has_value());
    EXPECT_EQ(any->collider, &zone);
    // The zone spans y = 2 to 4, so a ray from y = 10 meets its top after 6 units, well before the
    // ground.
    EXPECT_NEAR(any->distance, 6.0f, 1e-3f);
    Physics().SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics().Raycast({0, 10, 0}, {0, -1, 0})->collider->Name(), "Ground");
}

TEST_F(QueriesTest, RaycastSeesWhatCodeJustMovedAndBodyColliders) {
    engine::BoxCollider& box = Box("Box", {0, 0, 0}, {1, 1, 1});
    // No step runs between this move and the raycast, so the query has to bring the collider to
    // its new place first.
    box.GetTransform().SetPosition({5, 0, 0});
    auto hit = Physics().Raycast({5, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &box);
    engine::Rigidbody& body = BodyBox("Body", {-5, 0, 0});
    auto bodyHit = Physics().Raycast({-5, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(bodyHit.has_value());
    EXPECT_EQ(bodyHit->rigidbody, &body);
    // The unit box has its top at y = 0.5, so the ray from y = 5 travels 4.5. The body is dynamic
    // but has not fallen, because nothing has stepped the world.
    EXPECT_NEAR(bodyHit->distance, 4.5f, 1e-3f);
}

// The world syncs only what moved since the last query: every way a
// collider's place or layer can change between two queries must reach it.
TEST_F(QueriesTest, QueriesSeeEveryChangeMadeSinceTheLastQuery) {
    // Casts straight down at the given x, from y = 5 to y = -5, and returns the collider met or
    // null. The unit boxes in this test stand far enough apart that a ray can meet one at most, so
    // each x stands for one place.
    auto hitAt = [&](float x, uint32_t mask = engine::kAllLayers) -> engine::Collider* {
        auto hit = Physics().Raycast({x, 5, 0}, {0, -1, 0}, 10.0f, mask);
        return hit ? hit->collider : nullptr;
    };
    engine::SceneObject& parent = Object("Parent", {0, 0, 0});
    engine::SceneObject& childObject = Object("Child", {0, 0, 0}, &parent.GetTransform());
    auto* child = childObject.AddComponent<engine::BoxCollider>();
    engine::BoxCollider& layered = Box("Layered", {10, 0, 0}, {1, 1, 1}, false, 3);
    engine::BoxCollider& centred = Box("Centred", {20, 0, 0}, {1, 1, 1});
    engine::Rigidbody& body = BodyBox("Body", {30, 0, 0}, true);
    engine::BoxCollider& hidden = Box("Hidden", {40, 0, 0}, {1, 1, 1});
    engine::BoxCollider& doomed = Box("Doomed", {50, 0, 0}, {1, 1, 1});
    // These queries make the world take in the starting positions. Without them the changes below
    // would be merged into the first sync, and the test would not show that later changes are
    // noticed.
    ASSERT_EQ(hitAt(0), child);
    ASSERT_EQ(hitAt(10, 1u << 3), &layered);
    ASSERT_EQ(hitAt(20), &centred);
    ASSERT_EQ(hitAt(50), &doomed);

    parent.GetTransform().SetPosition({4, 0, 0});  // the child moves with its parent
    layered.GetSceneObject().SetLayer(5);
    // Moves the shape and not the transform: the object stays at x = 20 while its box goes to x =
    // 23.
    centred.SetCenter({3, 0, 0});
    body.GetTransform().SetPosition({34, 0, 0});
    hidden.SetEnabled(false);
    hidden.GetTransform().SetPosition({44, 0, 0});  // moved while out of the world
    hidden.SetEnabled(true);
    doomed.GetTransform().SetPosition({54, 0, 0});
    // The collider has a move pending when it is destroyed. The next query must drop that pending
    // entry instead of following it to an object that is gone.
    Scene().DestroyImmediate(doomed.GetSceneObject());  // moved, then gone before the next sync

    EXPECT_EQ(hitAt(0), nullptr);
    EXPECT_EQ(hitAt(4), child);
    EXPECT_EQ(hitAt(10, 1u << 3), nullptr);
    EXPECT_EQ(hitAt(10, 1u << 5), &layered);
    EXPECT_EQ(hitAt(20), nullptr);
    EXPECT_EQ(hitAt(23), &centred);
    EXPECT_EQ(hitAt(30), nullptr);
    // Asserted, not just expected, because the next line dereferences the result of the same
    // raycast.
    ASSERT_NE(hitAt(34), nullptr);
    EXPECT_EQ(Physics().Raycast({34, 5, 0}, {0, -1, 0})->rigidbody, &body);
    EXPECT_EQ(hitAt(40), nullptr);
    EXPECT_EQ(hitAt(44), &hidden);
    EXPECT_EQ(hitAt(54), nullptr);
}

TEST_F(QueriesTest, OverlapsHonourMasksTriggersAndBufferLength) {
    Sphere("A", {0, 0, 0}, 0.5f, false, 1);
    Sphere("B", {1, 0, 0}, 0.5f, false, 2);
    Sphere("C", {-1, 0, 0}, 0.5f, true, 1);
    Sphere("Far", {10, 0, 0}, 0.5f, false, 1);
    engine::Collider* buffer[8] = {};
    // The query sphere reaches from x = -2 to 2 and takes in A, B and C. The mask for layer 1 then
    // drops B, and Ignore drops the trigger C, leaving A alone.
    EXPECT_EQ(Physics().OverlapSphere({0, 0, 0}, 2.0f, buffer, 8), 3);
    EXPECT_EQ(Physics().OverlapSphere({0, 0, 0}, 2.0f, buffer, 8, 1u << 1), 2);
    EXPECT_EQ(Physics().OverlapSphere({0, 0, 0}, 2.0f, buffer, 8, 1u << 1, QueryTriggerInteraction::Ignore), 1);
    EXPECT_EQ(buffer[0]->Name(), "A");
    EXPECT_EQ(Physics().OverlapSphere({0, 0, 0}, 2.0f, buffer, 2), 2);  // cut at the buffer's length
    // A length of zero is allowed and gives a count of zero, even with three colliders in reach.
    EXPECT_EQ(Physics().OverlapSphere({0, 0, 0}, 2.0f, buffer, 0), 0);
    Physics().SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics().OverlapSphere({0, 0, 0}, 2.0f, buffer, 8), 2);
    // An explicit Collide overrides the world-wide setting switched off above, so the trigger C is
    // counted again.
    EXPECT_EQ(Physics().OverlapSphere({0, 0, 0}, 2.0f, buffer, 8, engine::kAllLayers, QueryTriggerInteraction::Collide), 3);
    EXPECT_TRUE(Physics().CheckSphere({10, 0, 0}, 0.1f));
    EXPECT_FALSE(Physics().CheckSphere({5, 0, 0}, 0.1f));
}

TEST_F(QueriesTest, OverlapBoxIsOrientedAndOverlapCapsuleSpansItsSegment) {
    Sphere("Corner", {1.6f, 1.6f, 0}, 0.1f);
    engine::Collider* buffer[4] = {};
    // The box is given by half extents, so its corner is at (1.5, 1.5). The sphere's centre is 0.1
    // away on both axes, about 0.141 along the diagonal, which is more than its radius of 0.1; a
    // test of bounding boxes alone would not be enough to tell them apart.
    EXPECT_EQ(Physics().OverlapBox({0, 0, 0}, {1.5f, 1.5f, 1.5f}, glm::quat(1, 0, 0, 0), buffer, 4), 0);
    // Turned by 45 degrees about Z the box no longer reaches the corner.
    const glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1));
    EXPECT_EQ(Physics().OverlapBox({0, 0, 0}, {2.0f, 2.0f, 2.0f}, glm::quat(1, 0, 0, 0), buffer, 4), 1);
    // The sphere's centre is about 2.26 from the origin along the diagonal, so its near side is at
    // about 2.16. The turned box has a face across that diagonal at 2.0 and stops short of it.
    EXPECT_EQ(Physics().OverlapBox({0, 0, 0}, {2.0f, 2.0f, 2.0f}, turned, buffer, 4), 0);
    Sphere("High", {0, 40, 0}, 0.5f);
    // The segment is long on purpose: the sphere at y = 40 is far from both the capsule's centre
    // and its ends, so the whole length has to be tested. Ended at y = 30, the capsule stays well
    // below the sphere's lowest point at 39.5.
    EXPECT_EQ(Physics().OverlapCapsule({0, -50, 0}, {0, 50, 0}, 0.2f, buffer, 4), 1);
    EXPECT_EQ(buffer[0]->Name(), "High");
    EXPECT_EQ(Physics().OverlapCapsule({0, -50, 0}, {0, 30, 0}, 0.2f, buffer, 4), 0);
}

TEST_F(QueriesTest, ACompoundBodyIsReportedPerColliderByItsOwnLayer) {
    engine::SceneObject& root = Object("Root", {0, 0, 0});
    // The body is on the root and the colliders are on its children, with layers 3 and 4. Queries
    // must filter by the child's layer, since the root's layer matches neither mask.
    root.AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    engine::SceneObject& left = Object("Left", {-2, 0, 0}, &root.GetTransform());
    left.SetLayer(3);
    left.AddComponent<engine::BoxCollider>();
    engine::SceneObject& right = Object("Right", {2, 0, 0}, &root.GetTransform());
    right.SetLayer(4);
    right.AddComponent<engine::BoxCollider>();
    engine::Collider* buffer[4] = {};
    EXPECT_EQ(Physics().OverlapBox({0, 0, 0}, {3, 1, 1}, glm::quat(1, 0, 0, 0), buffer, 4), 2);
    ASSERT_EQ(Physics().OverlapBox({0, 0, 0}, {3, 1, 1}, glm::quat(1, 0, 0, 0), buffer, 4, 1u << 4), 1);
    EXPECT_EQ(buffer[0]->Name(), "Right");
    // The ray passes through Left, which belongs to the same body as Right. The mask allows
    // Right's layer alone, so a match elsewhere in the body must not let Left through.
    auto hit = Physics().Raycast({-2, 5, 0}, {0, -1, 0}, 10.0f, 1u << 4);
    EXPECT_FALSE(hit.has_value());
}

TEST_F(QueriesTest, BoundsFollowShapeScaleAndRotationAndWorkBeforeEnabling) {
    engine::SceneObject& o = Object("Box", {1, 2, 3});
    // Deactivated before the collider is added, so the collider does not enter the world and
    // bounds must be worked out from the shape and the transform.
    o.SetActive(false);
    auto* box = o.AddComponent<engine::BoxCollider>();
    box->SetSize({2, 4, 6});
    o.GetTransform().SetLocalScale({2, 1, 1});
    EXPECT_FALSE(box->IsInWorld());
    engine::Bounds b = box->bounds();
    EXPECT_EQ(b.center, glm::vec3(1, 2, 3));
    // The size (2, 4, 6) has its x doubled by the scale and becomes (4, 4, 6). After a quarter
    // turn about Y the x and z extents change places, giving 6 and 4.
    EXPECT_EQ(b.Size(), glm::vec3(4, 4, 6));
    o.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    b = box->bounds();
    EXPECT_NEAR(b.Size().x, 6.0f, 1e-4f);
    EXPECT_NEAR(b.Size().z, 4.0f, 1e-4f);

    engine::SceneObject& s = Object("Sphere", {0, 0, 0});
    s.GetTransform().SetLocalScale({4, 1, 1});
    auto* sphere = s.AddComponent<engine::SphereCollider>();
    EXPECT_EQ(sphere->bounds().Size(), glm::vec3(4.0f));  // a sphere takes the largest axis

    engine::Mesh mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    // The first triangle lies in the z = 0 plane and the second in the x = 0 plane. The ray below
    // comes down Z at local (0.2, 0.2), inside the first and parallel to the second.
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.RecalculateBounds();
    engine::SceneObject& m = Object("Mesh", {10, 0, 0});
    auto* mc = m.AddComponent<engine::MeshCollider>();
    mc->SetMesh(&mesh);
    EXPECT_EQ(mc->bounds().Min(), glm::vec3(10, 0, 0));
    EXPECT_EQ(mc->bounds().Max(), glm::vec3(11, 2, 3));
    auto hit = Physics().Raycast({10.2f, 0.2f, 10}, {0, 0, -1});  // meets the triangle lying in the z = 0 plane
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, mc);
}

TEST_F(QueriesTest, AConvexMeshOnABodyFalls) {
    Ground();
    engine::Mesh mesh;  // a unit cube's corners, no triangles: a hull
    // Each of the low three bits of i picks the sign on one axis, so the eight values give the
    // eight corners: i = 5 gives (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i) mesh.vertices.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    mesh.RecalculateBounds();
    engine::SceneObject& o = Object("Crate", {0, 3, 0});
    o.AddComponent<engine::MeshCollider>()->SetMesh(&mesh);
    o.AddComponent<engine::Rigidbody>();
    Steps(200);
    // The hull reaches 0.5 below its centre, so a crate resting on the ground at y = 0 has its
    // centre at 0.5.
    EXPECT_NEAR(o.GetTransform().Position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace PhysicsTests
