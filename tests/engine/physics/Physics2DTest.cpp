/*
 * Checks the 2D overlap queries against circle and box colliders in a world that is new for each
 * test. The fixture's helper makes an object and sets its layer, radius and trigger flag; the
 * tests then call the static Physics2D functions, which fill a caller's buffer and return a count.
 * No physics step runs between a change and the next query, so the query itself has to see
 * colliders that were moved, scaled or disabled.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineWorld.h"

namespace {

class Physics2DTest : public ::testing::Test {
protected:
    Tests::EngineWorld world;

    engine::CircleCollider2D& Circle(const std::string& name, const glm::vec3& pos, float radius, int layer = 0,
                                     bool trigger = false) {
        engine::SceneObject& o = world.Scene().CreateObject(name);
        o.GetTransform().SetPosition(pos);
        o.SetLayer(layer);
        auto* c = o.AddComponent<engine::CircleCollider2D>();
        c->SetRadius(radius);
        c->SetIsTrigger(trigger);
        return *c;
    }
};

TEST_F(Physics2DTest, CircleAndBoxOverlapsInTheXYPlane) {
    Circle("A", {0, 0, 0}, 0.5f);
    engine::SceneObject& b = world.Scene().CreateObject("B");
    b.GetTransform().SetPosition({3, 0, 5});
    b.AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});
    engine::Collider2D* buffer[4] = {};
    // A ends at x = 0.5 and the query circle begins at 0.9 - 0.5 = 0.4, so they overlap; from 1.1
    // it begins at 0.6 and misses.
    EXPECT_EQ(engine::Physics2D::OverlapCircle({0.9f, 0}, 0.5f, buffer, 4), 1);
    EXPECT_EQ(buffer[0]->Name(), "A");
    EXPECT_EQ(engine::Physics2D::OverlapCircle({1.1f, 0}, 0.5f, buffer, 4), 0);
    EXPECT_EQ(engine::Physics2D::OverlapBox({2.0f, 0}, {1.2f, 0.2f}, 0, buffer, 4), 1);
    EXPECT_EQ(buffer[0]->Name(), "B");
    // A thin box turned by 90 degrees no longer reaches along X.
    EXPECT_EQ(engine::Physics2D::OverlapBox({2.0f, 0}, {1.2f, 0.2f}, 90, buffer, 4), 0);
}

TEST_F(Physics2DTest, DepthRangeMaskTriggersAndBufferLength) {
    Circle("Near", {0, 0, 1}, 1, 1);
    Circle("Deep", {0, 0, 10}, 1, 1);
    Circle("Other", {0, 0, 1}, 1, 2);
    Circle("Sensor", {0, 0, 1}, 1, 1, true);
    engine::Collider2D* buffer[8] = {};
    EXPECT_EQ(engine::Physics2D::OverlapCircle({0, 0}, 1, buffer, 8), 4);
    EXPECT_EQ(engine::Physics2D::OverlapCircle({0, 0}, 1, buffer, 8, 1u << 1), 3);
    // The last two arguments bound the collider's z: Near and Sensor at z = 1 pass, Deep at z = 10
    // does not.
    EXPECT_EQ(engine::Physics2D::OverlapCircle({0, 0}, 1, buffer, 8, 1u << 1, 0, 5), 2);
    // The setting stays off for the rest of the test. The unmasked query at the end therefore has
    // Near, Deep and Other to report and stops at the buffer's two slots.
    engine::Physics2D::SetQueriesHitTriggers(false);
    EXPECT_EQ(engine::Physics2D::OverlapCircle({0, 0}, 1, buffer, 8, 1u << 1, 0, 5), 1);
    EXPECT_EQ(engine::Physics2D::OverlapCircle({0, 0}, 1, buffer, 2), 2);
}

TEST_F(Physics2DTest, CollidersFollowTheirTransformsAndLeaveWhenDisabled) {
    auto& c = Circle("A", {0, 0, 0}, 0.5f);
    engine::Collider2D* buffer[2] = {};
    c.GetTransform().SetPosition({10, 10, 0});
    EXPECT_EQ(engine::Physics2D::OverlapCircle({10, 10}, 0.1f, buffer, 2), 1);
    // Scaling X alone enlarges the whole circle, so its edge comes to x = 12 and the small query
    // at 11.9 touches it.
    c.GetTransform().SetLocalScale({4, 1, 1});
    EXPECT_EQ(engine::Physics2D::OverlapCircle({11.9f, 10}, 0.05f, buffer, 2), 1);  // radius 2
    c.SetEnabled(false);
    EXPECT_EQ(engine::Physics2D::OverlapCircle({10, 10}, 0.1f, buffer, 2), 0);
    EXPECT_EQ(world.engine.Physics().World2D().ColliderCount(), 0);
}

}  // namespace
