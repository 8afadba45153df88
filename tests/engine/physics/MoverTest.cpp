/*
 * Exercises CharacterMover, an upright capsule moved by explicit displacements: landing, driving,
 * sliding along walls, filters and overlaps. Move takes a distance, not a speed, so tests that
 * think in speeds multiply by 0.02. It acts at once without a physics step, and IsGrounded and
 * Flags are read after it to see what was hit. The capsules here have radius 0.5 and height 2, so
 * one standing on the ground has its centre at y = 1, plus at most a small skin gap.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/render/Mesh.h"

namespace PhysicsTests {
namespace {

class MoverTest : public ::testing::Test, protected PhysicsScene {};

TEST_F(MoverTest, FallsOntoTheGroundAndReportsGrounded) {
    Ground();
    engine::CharacterMover& mover = Mover("Car", {0, 3, 0});  // capsule bottom at y = 2
    EXPECT_FALSE(mover.IsGrounded());
    // Each call asks for about 1.92 down. The first leaves a gap of about 0.08, the second reaches
    // the ground, and the rest press against it without sinking in.
    for (int i = 0; i < 20; ++i) mover.Move({0, -96.04f * 0.02f, 0});
    EXPECT_TRUE(mover.IsGrounded());
    EXPECT_EQ(mover.Flags(), engine::kCollidedBelow);
    EXPECT_NEAR(mover.GetTransform().Position().y, 1.0f, mover.SkinWidth() + 1e-3f);
    EXPECT_GE(mover.GetTransform().Position().y, 1.0f);
}

TEST_F(MoverTest, DrivesAlongTheGroundUnderGravity) {
    Ground();
    engine::CharacterMover& mover = Mover("Car", {0, 1.02f, -10});
    // Fifty moves of 0.2 forward make 10 units, from z = -10 to 0. Each also pushes 1.92 into the
    // ground, which must not cost any forward travel.
    for (int i = 0; i < 50; ++i) mover.Move(glm::vec3(0, -96.04f, 10) * 0.02f);
    EXPECT_NEAR(mover.GetTransform().Position().z, 0.0f, 1e-3f);
    EXPECT_NEAR(mover.GetTransform().Position().y, 1.0f, 0.03f);
    EXPECT_TRUE(mover.IsGrounded());
}

TEST_F(MoverTest, StopsAtAWallAndSlidesAlongIt) {
    Box("Wall", {2, 1, 0}, {1, 4, 40});  // its face at x = 1.5
    engine::CharacterMover& mover = Mover("Car", {0, 1, 0});
    for (int i = 0; i < 20; ++i) mover.Move({0.5f, 0, 0.5f});
    const glm::vec3 p = mover.GetTransform().Position();
    EXPECT_LE(p.x, 1.0f);          // radius 0.5 from the face, never through it
    EXPECT_GT(p.x, 0.9f);          // within the skin of it
    EXPECT_NEAR(p.z, 10.0f, 0.1f); // the parallel part of each move is kept
    // There is no ground in this scene, so touching the wall must set the side flag alone.
    EXPECT_EQ(mover.Flags(), engine::kCollidedSides);
    EXPECT_FALSE(mover.IsGrounded());
}

TEST_F(MoverTest, IsBlockedByAnotherMoverButNotByItsOwnChildrenOrTriggers) {
    engine::CharacterMover& mover = Mover("Car", {0, 1, 0});
    engine::SceneObject& body = Object("Body", {0, 1, 1}, &mover.GetTransform());
    // This box spans z from -1 to 3 and encloses the mover's own capsule, so it would block the
    // very first move if children counted as obstacles.
    body.AddComponent<engine::BoxCollider>()->SetSize({2, 1, 4});
    Box("Zone", {0, 1, 5}, {4, 4, 2}, true);
    engine::CharacterMover& other = Mover("Other", {0, 1, 12});
    // Asks for 20 units in all. The mover passes the trigger zone at z = 4 to 6 and stops one unit
    // short of the other mover at 12, which must not be pushed along.
    for (int i = 0; i < 40; ++i) mover.Move({0, 0, 0.5f});
    EXPECT_NEAR(mover.GetTransform().Position().z, 11.0f, 0.05f);  // capsules touch at radius + radius
    EXPECT_NEAR(body.GetTransform().Position().z, mover.GetTransform().Position().z + 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(other.GetTransform().Position().z, 12.0f);
}

TEST_F(MoverTest, IgnoredCollidersAndNonCollidingLayersDoNotBlock) {
    auto& wall = Box("Wall", {0, 1, 3}, {4, 4, 1}, false, 2);
    engine::CharacterMover& mover = Mover("Car", {0, 1, 0}, 0.5f, 2.0f, 1);
    Physics().IgnoreCollision(mover, wall);
    // The wall fills z = 2.5 to 3.5, right across the path, so reaching 6 means passing through
    // it.
    mover.Move({0, 0, 6});
    EXPECT_NEAR(mover.GetTransform().Position().z, 6.0f, 1e-4f);
    Physics().IgnoreCollision(mover, wall, false);
    // With the pair restored, the way back is blocked at the far face: 3.5 plus the radius gives
    // 4.0, plus the skin.
    mover.Move({0, 0, -6});
    EXPECT_GT(mover.GetTransform().Position().z, 4.0f);  // the far face is at 3.5
    EXPECT_LT(mover.GetTransform().Position().z, 4.1f);
    Physics().SetLayerCollision(1, 2, false);
    mover.Move({0, 0, -6});
    // From at most 4.1, a full move of -6 ends below -1.9, so nothing may hold it up on the way.
    EXPECT_LT(mover.GetTransform().Position().z, -1.9f);
}

TEST_F(MoverTest, ClimbsOutOfAnOverlapInsteadOfSticking) {
    Ground();
    engine::CharacterMover& mover = Mover("Car", {0, 0.8f, 0});  // bottom 0.2 inside the ground
    // The move is purely horizontal, so the rise in y comes only from resolving the overlap.
    mover.Move({0, 0, 1});
    EXPECT_NEAR(mover.GetTransform().Position().z, 1.0f, 1e-3f);
    EXPECT_NEAR(mover.GetTransform().Position().y, 1.0f + mover.SkinWidth(), 1e-3f);  // pushed out first
    mover.Move({0, -5, 0});
    EXPECT_TRUE(mover.IsGrounded());
    EXPECT_NEAR(mover.GetTransform().Position().y, 1.0f + mover.SkinWidth(), 1e-3f);
}

TEST_F(MoverTest, ADisabledMoverDoesNotMove) {
    engine::CharacterMover& mover = Mover("Car", {0, 1, 0});
    mover.SetEnabled(false);
    EXPECT_EQ(mover.Move({0, 0, 5}), engine::kCollidedNone);
    EXPECT_FLOAT_EQ(mover.GetTransform().Position().z, 0.0f);
}

TEST_F(MoverTest, HoldsUpADynamicBodyLikeAKinematicOne) {
    engine::CharacterMover& mover = Mover("Car", {0, 1, 0});
    auto* moverProbe = mover.GetSceneObject().AddComponent<EventProbe>();
    engine::Rigidbody& box = BodyBox("Box", {0, 4, 0});
    // Keeps the box from tipping off the rounded top of the capsule.
    box.SetConstraints(engine::kFreezeRotation);
    Steps(150);
    EXPECT_NEAR(box.GetTransform().Position().y, 2.5f, 0.05f);  // on the capsule's top at y = 2
    EXPECT_EQ(moverProbe->collisions, 1);
}

TEST_F(MoverTest, SlidesOverAStaticTriangleMesh) {
    engine::Mesh mesh;  // a 20 x 20 quad at y = 0
    mesh.vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    // Both triangles are wound so that their normals point up, towards the mover. They share the
    // diagonal from vertex 0 to vertex 2.
    mesh.indices = {0, 2, 1, 0, 3, 2};
    mesh.RecalculateBounds();
    engine::SceneObject& road = Object("Road", {0, 0, 0});
    road.AddComponent<engine::MeshCollider>()->SetMesh(&mesh);
    engine::CharacterMover& mover = Mover("Car", {0, 1.5f, -5});
    // The first move closes the gap of 0.5 and the rest press down while sliding. Twenty moves of
    // 0.25 end at z = 0, right on the shared diagonal, where the inner edge must not catch the
    // capsule.
    for (int i = 0; i < 20; ++i) mover.Move({0, -0.5f, 0.25f});
    EXPECT_TRUE(mover.IsGrounded());
    EXPECT_NEAR(mover.GetTransform().Position().y, 1.0f, 0.03f);
    EXPECT_NEAR(mover.GetTransform().Position().z, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace PhysicsTests
