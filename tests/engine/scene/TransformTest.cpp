/*
 * Builds small hierarchies and checks how local values combine into world values, and what a
 * change of parent preserves. Values are set on one side, local or world, and read back on the
 * other, with expected numbers that can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "support/EngineWorld.h"

namespace {

// Compares with a tolerance because turning by 90 degrees leaves small float residues where exact
// zeros are expected.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f))) << a.x << "," << a.y << "," << a.z << " vs " << b.x << ","
                                                          << b.y << "," << b.z;
}

TEST(Transform, WorldValuesComposeThroughParents) {
    Tests::EngineWorld w;
    auto& parent = w.Scene().CreateObject("parent");
    auto& child = w.Scene().CreateObject("child", &parent.GetTransform());
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    child.GetTransform().SetLocalPosition({0, 0, 1});
    // Scale, then turn, then move: (0, 0, 1) doubles to (0, 0, 2), turns to (2, 0, 0) and shifts
    // by 10 to x = 12.
    ExpectNear(child.GetTransform().Position(), {12, 0, 0});
    ExpectNear(child.GetTransform().Forward(), {1, 0, 0});
    ExpectNear(child.GetTransform().InverseTransformPoint({12, 0, 0}), {0, 0, 0});
    parent.GetTransform().SetPosition({0, 5, 0});  // moving the parent moves the child
    ExpectNear(child.GetTransform().Position(), {2, 5, 0});
}

TEST(Transform, ReparentingKeepsWorldPoseOrLocalValuesAsAsked) {
    Tests::EngineWorld w;
    auto& a = w.Scene().CreateObject("a");
    auto& b = w.Scene().CreateObject("b");
    auto& c = w.Scene().CreateObject("c");
    a.GetTransform().SetPosition({5, 0, 0});
    c.GetTransform().SetPosition({1, 2, 3});
    b.GetTransform().SetPosition({1, 2, 3});
    c.GetTransform().SetParent(&a.GetTransform(), true);
    ExpectNear(c.GetTransform().Position(), {1, 2, 3});
    // World x of 1 less the parent's 5 gives -4.
    ExpectNear(c.GetTransform().LocalPosition(), {-4, 2, 3});
    b.GetTransform().SetParent(&a.GetTransform(), false);
    ExpectNear(b.GetTransform().LocalPosition(), {1, 2, 3});
    // Here the local values are kept, so the object jumps: 5 + 1 = 6.
    ExpectNear(b.GetTransform().Position(), {6, 2, 3});
    const uint64_t stamp = b.GetTransform().ChangeStamp();
    a.GetTransform().SetPosition({0, 0, 0});
    // Moving only the parent raises the child's stamp too, so watching the child's stamp is enough
    // to notice the move.
    EXPECT_GT(b.GetTransform().ChangeStamp(), stamp);
    a.GetTransform().SetParent(&b.GetTransform());  // would be a cycle: refused
    EXPECT_EQ(a.GetTransform().Parent(), nullptr);
}

}  // namespace
