/*
 * Records component callbacks in a shared list and checks their order as objects are activated,
 * stepped and destroyed. The fixture empties the list before each test, and tests clear it again
 * where only the next calls matter. Destruction waits for the end of the frame, so tests look both
 * before and after stepping one. The last tests cover references to destroyed objects and searches
 * by type.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/EngineWorld.h"

namespace {

// Kept outside the probe so that its last entries, such as OnDestroy, outlive the component that
// wrote them.
std::vector<std::string> g_calls;

struct Probe : engine::Component {
    std::string tag;
    // The mask asks for the three per-frame callbacks; the tests see the others arrive without
    // being listed in it. The default tag lets AddComponent be called without arguments.
    explicit Probe(std::string t = "p") : tag(std::move(t)) { UseEngineCallbacks(kUpdate | kFixedUpdate | kLateUpdate); }
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void FixedUpdate() override { g_calls.push_back(tag + ".FixedUpdate"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    // Also drops anything that probes recorded while the previous test's world was torn down.
    void SetUp() override { g_calls.clear(); }
    Tests::EngineWorld world;
};

TEST_F(LifecycleTest, CallsComeInLifecycleAndFrameOrder) {
    auto& o = world.Scene().CreateObject("o");
    o.AddComponent<Probe>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    g_calls.clear();
    world.Frames(1, 0.02);  // exactly one fixed step
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
    g_calls.clear();
    o.SetActive(false);
    // The object is off during this frame, so it adds nothing to the list.
    world.Frames(1, 0.02);
    o.SetActive(true);
    world.Scene().Destroy(o);
    // Destroy has been called, but its callbacks are not due until the frame ends.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "p.OnEnable"}));
    g_calls.clear();
    world.Frames(1, 0.02);
    // The doomed object still gets a full frame of updates before it is disabled and destroyed.
    // Start is missing because it ran once already, and enabling again does not repeat it.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.FixedUpdate", "p.Update", "p.LateUpdate", "p.OnDisable",
                                                 "p.OnDestroy"}));
}

TEST_F(LifecycleTest, ComponentCreatedInactiveAwakesButStartsOnlyWhenActivated) {
    auto& o = world.Scene().CreateObject("o");
    o.SetActive(false);
    o.AddComponent<Probe>();
    world.Frames(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake"}));
    o.SetActive(true);
    // Too short to complete a fixed step, so FixedUpdate stays out of the list. The two earlier
    // frames of 1/60 s used one step of 0.02 and left about 0.0133.
    world.Frames(1, 0.001);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndActiveInHierarchyFollows) {
    auto& parent = world.Scene().CreateObject("parent");
    auto& child = world.Scene().CreateObject("child", &parent.GetTransform());
    child.AddComponent<Probe>("c");
    g_calls.clear();
    parent.SetActive(false);
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
    // Already inactive through its parent, so this changes only the child's own flag and brings no
    // second OnDisable.
    child.SetActive(false);
    parent.SetActive(true);
    // Both flags must be on: the parent is active again, but the child's own flag keeps it off, so
    // no OnEnable follows.
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(LifecycleTest, RefReadsAsNoneOnceTheObjectIsDestroyedAtTheEndOfTheFrame) {
    auto& o = world.Scene().CreateObject("o");
    Probe* p = o.AddComponent<Probe>();
    engine::Ref<Probe> ref = p;
    engine::Ref<engine::SceneObject> objRef = &o;
    world.Scene().Destroy(o);
    EXPECT_TRUE(ref);  // still there until the frame ends
    world.Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(objRef == nullptr);
    // A new object may reuse the slot; the old handle must not see it.
    auto& other = world.Scene().CreateObject("other");
    other.AddComponent<Probe>();
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, FindByTypeSeesActiveObjectsUnlessAskedForAll) {
    auto& a = world.Scene().CreateObject("a");
    a.AddComponent<Probe>("a");
    auto& b = world.Scene().CreateObject("b");
    b.AddComponent<Probe>("b");
    b.SetActive(false);
    std::vector<Probe*> found;
    world.Scene().FindObjectsOfType(found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->tag, "a");
    // Emptied first so the count below holds only the second search's results.
    found.clear();
    world.Scene().FindObjectsOfType(found, true);
    EXPECT_EQ(found.size(), 2u);
}

}  // namespace
