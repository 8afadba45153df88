/*
 * Checks the timed sweeps of the 3D and 2D detection triggers and the entry, stay and exit events
 * they send. The fixture builds a 3D trigger with two shapes, and its handlers write each event
 * with the collider's name into one log, which the tests compare with the expected order. Most
 * sweeps are driven by calling OnSystemFixedUpdate directly with a chosen time step, so a test
 * decides exactly what moves or is destroyed between two of them. The 2D trigger is set up inside
 * its own test, since its points, filter and timing rule differ.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/triggers/DetectionTrigger.h"
#include "core/triggers/DetectionTrigger2D.h"
#include "core/update/UpdateSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"
#include "support/TestWorld.h"

namespace {

using Triggers::DetectionPoint;
using Triggers::DetectionPoint2D;
using Triggers::DetectionTrigger;
using Triggers::DetectionTrigger2D;
using Triggers::DetectionType;
using Triggers::DetectionType2D;

// A collider destroyed since the previous sweep leaves with no payload.
template <class C>
std::string NameOf(const C* c) {
    return c ? c->Name() : "(destroyed)";
}

class DetectionTriggerTest : public ::testing::Test {
protected:
    engine::SceneObject& Object(const std::string& name, const glm::vec3& pos, engine::Transform* parent = nullptr) {
        engine::SceneObject& o = world.Scene().CreateObject(name, parent);
        o.GetTransform().SetPosition(pos);
        return o;
    }
    // The default layer 5 is the one that the trigger's HitMask admits; a test passes another
    // layer to get a collider that the sweep must pass over.
    engine::SphereCollider& Target(const std::string& name, const glm::vec3& pos, int layer = 5) {
        engine::SceneObject& o = Object(name, pos);
        o.SetLayer(layer);
        return *o.AddComponent<engine::SphereCollider>();  // radius 0.5
    }
    // A trigger with a sphere point at the origin (scale 2: radius 1) and a
    // box point at x = 10 (scale 2: half extents 1), detecting layer 5.
    DetectionTrigger& Trigger(float delay = 0.1f) {
        engine::SceneObject& o = Object("Trigger", {0, 0, 0});
        // The object stays inactive while the component is added and filled, so the trigger is
        // first enabled with its points, mask and handlers in place.
        o.SetActive(false);
        auto* t = o.AddComponent<DetectionTrigger>();
        engine::SceneObject& sphere = Object("SpherePoint", {0, 0, 0}, &o.GetTransform());
        sphere.GetTransform().SetLocalScale({2, 2, 2});
        engine::SceneObject& box = Object("BoxPoint", {10, 0, 0}, &o.GetTransform());
        box.GetTransform().SetLocalScale({2, 2, 2});
        // A point holds a pointer to its transform, not a copy of its size or position, so a test
        // can still rescale a shape after this method returns.
        t->SpherePoints.push_back({DetectionType::Sphere, &sphere.GetTransform()});
        t->BoxPoints.push_back({DetectionType::Box, &box.GetTransform()});
        // The mask has one bit per layer, so bit 5 admits objects on layer 5.
        t->HitMask = 1u << 5;
        t->DetectionDelay = delay;
        t->OnEntry.Subscribe([this](engine::Collider* c) { log.push_back("entry:" + c->Name()); });
        t->OnStay.Subscribe([this](engine::Collider* c) { log.push_back("stay:" + c->Name()); });
        t->OnExit.Subscribe([this](engine::Collider* c) { log.push_back("exit:" + NameOf(c)); });
        o.SetActive(true);
        return *t;
    }
    // Passes slightly more than the delay, because a timer that merely equals it does not sweep.
    // On an active trigger one call is therefore one sweep, with no frames needed.
    void Sweep(DetectionTrigger& t) { t.OnSystemFixedUpdate(t.DetectionDelay + 0.01f); }

    Tests::TestWorld world;
    std::vector<std::string> log;
};

TEST_F(DetectionTriggerTest, OneReportPerColliderPerSweepAndMaskIsHonoured) {
    DetectionTrigger& t = Trigger();
    // A long box reaching into both shapes.
    engine::SceneObject& bar = Object("Bar", {5, 0, 0});
    bar.SetLayer(5);
    // Centred at x = 5 and 12 wide, it spans -1 to 11 and so overlaps both the sphere (-1 to 1)
    // and the box point (9 to 11), yet one entry is expected.
    bar.AddComponent<engine::BoxCollider>()->SetSize({12, 0.5f, 0.5f});
    // Stands in the middle of the sphere, so its layer is all that keeps it out of the log.
    Target("Other", {0, 0, 0}, 6);
    Sweep(t);
    EXPECT_EQ(log, (std::vector<std::string>{"entry:Bar"}));
    Sweep(t);
    EXPECT_EQ(log, (std::vector<std::string>{"entry:Bar", "stay:Bar"}));
}

TEST_F(DetectionTriggerTest, EntriesAndStaysComeBeforeExitsAndLeavingBetweenSweepsIsSilent) {
    DetectionTrigger& t = Trigger();
    auto& a = Target("A", {0, 0, 0});
    auto& b = Target("B", {10, 0, 0});
    Sweep(t);
    log.clear();
    b.GetTransform().SetPosition({50, 0, 0});  // B leaves
    Target("C", {10, 0.5f, 0});              // C enters
    // At x = 30 D is out of reach of both shapes, so the sweep that follows does not mention it.
    auto& d = Target("D", {30, 0, 0});
    Sweep(t);
    EXPECT_EQ(log, (std::vector<std::string>{"stay:A", "entry:C", "exit:B"}));
    log.clear();
    d.GetTransform().SetPosition({0, 0.2f, 0});  // in and out again before the next sweep
    // Half of the 0.1 delay: the timer advances but no sweep runs, so D's visit goes unseen. The
    // Sweep call below then pushes the timer past the delay.
    t.OnSystemFixedUpdate(0.05f);
    d.GetTransform().SetPosition({30, 0, 0});
    Sweep(t);
    EXPECT_EQ(log, (std::vector<std::string>{"stay:A", "stay:C"}));
    (void)a;
}

TEST_F(DetectionTriggerTest, EveryColliderGoneSinceThePreviousSweepExitsOnceDestroyedOrNot) {
    DetectionTrigger& t = Trigger();
    auto& a = Target("A", {0, 0, 0});
    auto& b = Target("B", {10, 0, 0});
    auto& c = Target("C", {0, 0.3f, 0});
    Target("D", {10, 0.3f, 0});
    Sweep(t);
    log.clear();
    // A is destroyed at once, B at the end of the frame, and C merely moves away. The first two
    // exits therefore come without an object, while C's still carries its collider.
    world.Scene().DestroyImmediate(a.GetSceneObject());
    world.Scene().Destroy(b.GetSceneObject());  // deferred: gone at the end of the frame
    world.Frames(1);
    c.GetTransform().SetPosition({50, 0, 0});
    Sweep(t);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "stay:D");
    std::vector<std::string> exits(log.begin() + 1, log.end());  // in the sets' order; not the point here
    std::sort(exits.begin(), exits.end());
    EXPECT_EQ(exits, (std::vector<std::string>{"exit:(destroyed)", "exit:(destroyed)", "exit:C"}));
    // The next sweep mentions D alone: a collider leaves the trigger's remembered set together
    // with its exit, so the exit is not repeated.
    log.clear();
    Sweep(t);
    EXPECT_EQ(log, (std::vector<std::string>{"stay:D"}));
}

TEST_F(DetectionTriggerTest, AColliderDestroyedByAHandlerMidSweepGetsOneExitAndNoStay) {
    DetectionTrigger& t = Trigger();
    Target("A", {0, 0, 0});
    auto& b = Target("B", {10, 0, 0});
    Sweep(t);
    log.clear();
    // Sphere finds come first: A's stay handler destroys B before B's stay is sent.
    auto sub = t.OnStay.Subscribe([&](engine::Collider* c) {
        if (c->Name() == "A") world.Scene().DestroyImmediate(b.GetSceneObject());
    });
    Sweep(t);
    EXPECT_EQ(log, (std::vector<std::string>{"stay:A", "exit:(destroyed)"}));
    // Must end before the next sweep: A's stay would run the handler again, and it refers to `b`,
    // which has been destroyed.
    sub.Dispose();
    log.clear();
    Sweep(t);
    EXPECT_EQ(log, (std::vector<std::string>{"stay:A"}));
}

TEST_F(DetectionTriggerTest, SweepsOnlyWhenTheTimerExceedsTheDelay) {
    DetectionTrigger& t = Trigger(0.25f);
    Target("A", {0, 0, 0});
    // 0.125 and 0.25 are exact in binary floating point, so two steps add up to precisely the
    // delay and the test can tell reaching it from exceeding it.
    t.OnSystemFixedUpdate(0.125f);
    t.OnSystemFixedUpdate(0.125f);  // exactly the delay: waits
    EXPECT_TRUE(log.empty());
    t.OnSystemFixedUpdate(0.125f);
    EXPECT_EQ(log, (std::vector<std::string>{"entry:A"}));
    EXPECT_EQ(t._detectionTimer, 0.0f);
    t.OnSystemFixedUpdate(0.0f);  // paused: the timer stands
    EXPECT_EQ(t._detectionTimer, 0.0f);
}

TEST_F(DetectionTriggerTest, IgnoreTimeScaleMeasuresWithTheEnginesStep) {
    DetectionTrigger& t = Trigger(0.05f);
    t._ignoreTimeScale = true;
    Target("A", {0, 0, 0});
    UpdateSys::UpdateSystem::SetIsPaused(true);  // the loop hands 0; the engine's step is 0.02
    // Two steps of 0.02 reach 0.04, short of the 0.05 delay; the third makes 0.06 and brings the
    // sweep.
    world.Frames(2, 0.02);
    EXPECT_TRUE(log.empty());
    world.Frames(1, 0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"entry:A"}));
}

TEST_F(DetectionTriggerTest, ReEnablingReportsEntryAgainAndDisablingSendsNoExit) {
    DetectionTrigger& t = Trigger();
    Target("A", {0, 0, 0});
    Sweep(t);
    t.SetEnabled(false);
    EXPECT_FALSE(t._isActive);
    Sweep(t);  // inactive: nothing
    t.SetEnabled(true);
    Sweep(t);
    EXPECT_EQ(log, (std::vector<std::string>{"entry:A", "entry:A"}));
    // Clears the remembered colliders without a disable, so the next sweep treats A as new
    // although it has not moved.
    t.ResetTriggers();
    Sweep(t);
    EXPECT_EQ(log.back(), "entry:A");
}

TEST_F(DetectionTriggerTest, ASpherePointScaledFourOnXTestsARadiusOfTwo) {
    DetectionTrigger& t = Trigger();
    // The targets lie on the y axis, where the scale is only 1, so the reach of 2 found there
    // comes from x: half of 4. With a target radius of 0.5, the nearest surfaces are at 2.4 - 0.5
    // = 1.9 and 2.6 - 0.5 = 2.1.
    t.SpherePoints[0].Point->SetLocalScale({4, 1, 1});
    Target("In", {0, 2.4f, 0});    // surface at 1.9
    Target("Out", {0, -2.6f, 0});  // surface at 2.1
    Sweep(t);
    EXPECT_EQ(log, (std::vector<std::string>{"entry:In"}));
}

TEST_F(DetectionTriggerTest, StartAndStopDetectionSwitchTheObject) {
    DetectionTrigger& t = Trigger();
    // The fixture leaves this unset; here the object to be switched is the trigger's own.
    t._gameObject = &t.GetSceneObject();
    t.StopDetection();
    EXPECT_FALSE(t.IsActiveAndEnabled());
    t.StartDetection();
    EXPECT_TRUE(t._isActive);
}

TEST_F(DetectionTriggerTest, TheTwoDimensionalTriggerSweepsOnEqualTimeAndKeepsItsSetAcrossDisable) {
    engine::SceneObject& o = Object("Trigger2D", {0, 0, 0});
    o.SetActive(false);
    auto* t = o.AddComponent<DetectionTrigger2D>();
    engine::SceneObject& p = Object("Point", {0, 0, 0}, &o.GetTransform());
    // Both shapes hang on the same transform, so a collider near it can be found by the two of
    // them and must still be reported once.
    t->CirclePoints.push_back({DetectionType2D::Circle, &p.GetTransform(), 1.0f, 0.0f});
    t->BoxPoints.push_back({DetectionType2D::Box, &p.GetTransform(), 2.0f, 45.0f});
    t->HitMask = 1u << 5;
    t->_contactFilter.layerMask = t->HitMask;  // content sets HitMask before creation builds the filter
    t->DetectionDelay = 0.25f;
    t->OnEntry2D.Subscribe([this](engine::Collider2D* c) { log.push_back("entry:" + c->Name()); });
    t->OnStay2D.Subscribe([this](engine::Collider2D* c) { log.push_back("stay:" + c->Name()); });
    t->OnExit2D.Subscribe([this](engine::Collider2D* c) { log.push_back("exit:" + NameOf(c)); });
    o.SetActive(true);
    // The points are at z = 0 and this collider at z = 3; it is detected all the same, as the 2D
    // sweep disregards depth.
    engine::SceneObject& a = Object("A", {0.5f, 0, 3});
    a.SetLayer(5);
    a.AddComponent<engine::CircleCollider2D>()->SetRadius(0.2f);
    t->OnSystemFixedUpdate(0.125f);
    t->OnSystemFixedUpdate(0.125f);  // equal counts in 2D
    EXPECT_EQ(log, (std::vector<std::string>{"entry:A"}));
    t->SetEnabled(false);
    t->SetEnabled(true);
    t->OnSystemFixedUpdate(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"entry:A", "stay:A"}));  // the 2D trigger remembers
    a.GetTransform().SetPosition({5, 0, 3});
    t->OnSystemFixedUpdate(0.25f);
    EXPECT_EQ(log.back(), "exit:A");

    engine::SceneObject& b = Object("B", {0, 0.5f, 3});
    b.SetLayer(5);
    b.AddComponent<engine::CircleCollider2D>()->SetRadius(0.2f);
    t->OnSystemFixedUpdate(0.25f);
    EXPECT_EQ(log.back(), "entry:B");
    world.Scene().DestroyImmediate(b);
    log.clear();
    t->OnSystemFixedUpdate(0.25f);
    t->OnSystemFixedUpdate(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"exit:(destroyed)"}));  // once, and without the object
}

}  // namespace
