/*
 * Checks when trigger enter, stay and exit messages are made and who receives them. A test sets up
 * an overlap between a trigger and a mover, a body or a plain collider, puts probes on the objects
 * that should hear of it, steps the world and compares the counts. An overlap gives an enter in
 * the step that finds it, a stay in each later step and an exit in the step after it ends. Several
 * tests change, deactivate or destroy one side between steps or from inside a callback, because
 * events wait in a list until their turn comes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PhysicsTestSupport.h"

namespace PhysicsTests {
namespace {

class TriggersTest : public ::testing::Test, protected PhysicsScene {};

TEST_F(TriggersTest, CapsuleMovedThroughATriggerGetsEnterStaysExitOnBothSides) {
    engine::BoxCollider& trigger = Box("Trigger", {5, 1, 0}, {2, 4, 4}, true);
    auto* triggerProbe = trigger.GetSceneObject().AddComponent<EventProbe>();
    engine::CharacterMover& mover = Mover("Car", {0, 1, 0});
    auto* moverProbe = mover.GetSceneObject().AddComponent<EventProbe>();
    // The trigger spans x = 4 to 6 and the capsule has a radius of 0.5, so they overlap while the
    // mover is between about 3.5 and 6.5. At 0.1 a step that is some 30 steps, which leaves a wide
    // margin over the 10 stays asked for.
    for (int i = 0; i < 100; ++i) {  // 0.1 per step along +X, from x = 0 to x = 10
        mover.Move({0.1f, 0, 0});
        Physics().Step(0.02f);
    }
    EXPECT_NEAR(mover.GetTransform().Position().x, 10.0f, 1e-3f);  // triggers do not block
    EXPECT_EQ(triggerProbe->enters, 1);
    EXPECT_EQ(triggerProbe->exits, 1);
    EXPECT_EQ(moverProbe->enters, 1);
    EXPECT_EQ(moverProbe->exits, 1);
    EXPECT_GT(triggerProbe->stays, 10);
    ASSERT_FALSE(triggerProbe->log.empty());
    EXPECT_EQ(triggerProbe->log.front(), "enter:Car");
    EXPECT_EQ(triggerProbe->log.back(), "exit:Car");
    EXPECT_EQ(moverProbe->log.front(), "enter:Trigger");
}

TEST_F(TriggersTest, WhatStandsStillKeepsItsOverlapAndAnyMoveOrChangeIsTestedAgain) {
    // A still pair keeps the last step's answer without a test; each change
    // of either side must be seen in the next step as if tested.
    engine::BoxCollider& trigger = Box("Segment", {0, 1, 0}, {4, 4, 4}, true);
    auto* probe = trigger.GetSceneObject().AddComponent<EventProbe>();
    engine::CharacterMover& mover = Mover("Car", {0, 1, 0});
    engine::Rigidbody& crate = BodyBox("Crate", {20, 1, 0}, true);
    crate.GetSceneObject().GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    // One row of the table below. The rows build on each other, since each change starts from the
    // state the previous one left, so they cannot be reordered or removed singly.
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* event;  // an event the step must deliver to the segment
    };
    const Step steps[] = {
        {"the car stands in the segment", [] {}, "stay:Car"},
        {"the segment is moved away from the still car", [&] { trigger.GetTransform().SetPosition({10, 1, 0}); }, "exit:Car"},
        {"and back", [&] { trigger.GetTransform().SetPosition({0, 1, 0}); }, "enter:Car"},
        {"the still car grows out of a smaller segment", [&] { trigger.SetSize({0.2f, 0.2f, 0.2f}); trigger.SetCenter({1.5f, 0, 0}); }, "exit:Car"},
        {"the segment grows again", [&] { trigger.SetSize({4, 4, 4}); trigger.SetCenter({0, 0, 0}); }, "enter:Car"},
        {"a kinematic trigger body is put over the segment", [&] { crate.GetTransform().SetPosition({1, 1, 0}); }, "enter:Crate"},
        {"and stands there", [] {}, "stay:Crate"},
        {"the car is put out of it by code", [&] { mover.GetTransform().SetPosition({0, 1, 30}); }, "exit:Car"},
    };
    // The first step delivers the enter and the second a stay, so the table starts from a settled
    // pair whose answer is already kept.
    Steps(2);
    for (const Step& step : steps) {
        step.change();
        // Cleared after the change and before the step, so an event counts only if the step itself
        // delivers it.
        probe->log.clear();
        Steps(1);
        ASSERT_FALSE(probe->log.empty()) << step.what;
        bool found = false;
        // The event may stand among others: while the crate enters, the car is still in the
        // segment and gives its stay in the same step.
        for (const std::string& e : probe->log) found = found || e == step.event;
        EXPECT_TRUE(found) << step.what << ": no " << step.event;
    }
}

TEST_F(TriggersTest, TwoStaticCollidersNeverReportEachOther) {
    engine::BoxCollider& trigger = Box("Trigger", {0, 0, 0}, {4, 4, 4}, true);
    auto* probe = trigger.GetSceneObject().AddComponent<EventProbe>();
    // The wall lies wholly inside the trigger, so the shapes do overlap. Neither side has a body
    // or a mover, and such a pair makes no events.
    Box("Wall", {0, 0, 0}, {1, 1, 1});
    Steps(3);
    EXPECT_EQ(probe->enters, 0);
}

TEST_F(TriggersTest, KinematicBodyInAStaticTriggerIsReported) {
    engine::BoxCollider& trigger = Box("Trigger", {0, 0, 0}, {4, 4, 4}, true);
    auto* probe = trigger.GetSceneObject().AddComponent<EventProbe>();
    BodyBox("Kinematic", {0, 0, 0}, true);
    Steps(2);
    // Two steps give one enter and one stay, so the step that reports the enter does not add a
    // stay for the same pair.
    EXPECT_EQ(probe->enters, 1);
    EXPECT_EQ(probe->stays, 1);
}

TEST_F(TriggersTest, ATriggerOnABodyMovesWithItAndReportsToTheBodysObjectToo) {
    engine::SceneObject& root = Object("Player", {0, 0, 0});
    // Kinematic, so the body stays where the test puts it instead of falling away from the wall.
    root.AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* rootProbe = root.AddComponent<EventProbe>();
    engine::SceneObject& sensor = Object("Sensor", {0, 0, 0}, &root.GetTransform());
    auto* s = sensor.AddComponent<engine::SphereCollider>();
    s->SetIsTrigger(true);
    auto* sensorProbe = sensor.AddComponent<EventProbe>();
    auto& wall = Box("Wall", {10, 0, 0}, {1, 1, 1});
    auto* wallProbe = wall.GetSceneObject().AddComponent<EventProbe>();
    Steps(2);
    EXPECT_EQ(sensorProbe->enters, 0);
    // The root alone is moved; the sensor is its child and must reach the wall through the
    // parent's transform.
    root.GetTransform().SetPosition({10, 0, 0});
    Steps(1);
    EXPECT_EQ(sensorProbe->enters, 1);
    EXPECT_EQ(rootProbe->enters, 1);
    EXPECT_EQ(wallProbe->enters, 1);
    // The wall is told of the collider that touched it, not of the object that carries the body,
    // so the name is Sensor and not Player.
    EXPECT_EQ(wallProbe->log.front(), "enter:Sensor");
    EXPECT_EQ(s->AttachedRigidbody(), root.GetComponent<engine::Rigidbody>());
}

// Stay events are made only while some component of either side may listen:
// one added to an overlap nobody heard starts hearing it at the next step, and
// a listener on the body's object hears its child trigger's stays.
TEST_F(TriggersTest, StaysReachListenersAddedLaterAndOnTheBodysObject) {
    Box("Zone", {0, 0, 0}, {4, 4, 4}, true);  // no listener of its own
    engine::Rigidbody& body = BodyBox("Kinematic", {0, 0, 0}, true);
    // The enter comes in the first of these steps, when nobody listens. It is not repeated for a
    // listener added later, which hears the next two steps as stays and no enter.
    Steps(3);
    auto* late = body.GetSceneObject().AddComponent<EventProbe>();
    Steps(2);
    EXPECT_EQ(late->enters, 0);
    EXPECT_EQ(late->stays, 2);

    // Placed at x = 20, far from the zone around the origin, so the first half of the test adds
    // nothing to these counts.
    engine::SceneObject& root = Object("Player", {20, 0, 0});
    root.AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* rootProbe = root.AddComponent<EventProbe>();
    engine::SceneObject& sensor = Object("Sensor", {20, 0, 0}, &root.GetTransform());
    sensor.AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
    Box("Wall", {20, 0, 0}, {1, 1, 1});
    Steps(3);
    EXPECT_EQ(rootProbe->enters, 1);
    // The probe is on the root while the trigger is on its child. Of the three steps the first
    // gives the enter and the other two the stays.
    EXPECT_EQ(rootProbe->stays, 2);
}

TEST_F(TriggersTest, DisablingAColliderWhileTouchingDeliversTheExitAfterTheNextStep) {
    engine::BoxCollider& trigger = Box("Trigger", {0, 0, 0}, {4, 4, 4}, true);
    auto* probe = trigger.GetSceneObject().AddComponent<EventProbe>();
    engine::CharacterMover& mover = Mover("Car", {0, 0, 0});
    auto* moverProbe = mover.GetSceneObject().AddComponent<EventProbe>();
    Steps(2);
    EXPECT_EQ(probe->enters, 1);
    mover.GetSceneObject().SetActive(false);
    EXPECT_EQ(probe->exits, 0);  // delivered after the step, not inside SetActive
    Steps(1);
    EXPECT_EQ(probe->exits, 1);
    EXPECT_EQ(probe->log.back(), "exit:Car");
    EXPECT_EQ(moverProbe->exits, 0);  // the deactivated side hears nothing
    // Coming back counts as a new overlap: the exit closed the old one, so the next step gives a
    // second enter and not a stay.
    mover.GetSceneObject().SetActive(true);
    Steps(1);
    EXPECT_EQ(probe->enters, 2);
}

TEST_F(TriggersTest, EventsForAnObjectDeactivatedBeforeItsTurnAreNotDelivered) {
    // Wide enough, from x = -5 to 5, to hold both cars, which stand 4 apart and do not touch each
    // other. Both enters therefore fall in the same step.
    engine::BoxCollider& trigger = Box("Trigger", {0, 0, 0}, {10, 4, 4}, true);
    auto* triggerProbe = trigger.GetSceneObject().AddComponent<EventProbe>();
    engine::CharacterMover& first = Mover("First", {-2, 0, 0});
    engine::CharacterMover& second = Mover("Second", {2, 0, 0});
    auto* secondProbe = second.GetSceneObject().AddComponent<EventProbe>();
    // Whichever car the trigger hears of first deactivates the other one.
    bool done = false;
    // The order in which the two enters arrive is not fixed, so the callback looks at the name and
    // switches off the other car. The flag is set before the change, so later events leave the
    // scene alone.
    triggerProbe->onEvent = [&](const std::string& what) {
        if (done) return;
        done = true;
        (what == "enter:First" ? second : first).GetSceneObject().SetActive(false);
    };
    auto* firstProbe = first.GetSceneObject().AddComponent<EventProbe>();
    Steps(1);
    EXPECT_EQ(triggerProbe->enters, 2);  // the trigger itself stays active and hears both
    // Of the two cars, the one heard of first gets its enter and the other is inactive before its
    // turn. The sum is compared because either may come first.
    EXPECT_EQ(firstProbe->enters + secondProbe->enters, 1);
    Steps(1);
    EXPECT_EQ(triggerProbe->exits, 1);  // the deactivated car left the trigger
    EXPECT_EQ(triggerProbe->stays, 1);
}

TEST_F(TriggersTest, EventsForAnObjectDestroyedInBetweenAreNotDeliveredAndNothingDangles) {
    engine::BoxCollider& trigger = Box("Trigger", {0, 0, 0}, {10, 4, 4}, true);
    auto* triggerProbe = trigger.GetSceneObject().AddComponent<EventProbe>();
    engine::CharacterMover& first = Mover("First", {-2, 0, 0});
    engine::CharacterMover& second = Mover("Second", {2, 0, 0});
    bool done = false;
    // The flag also keeps the callback from using the two references again, one of which names a
    // destroyed car after the first call.
    triggerProbe->onEvent = [&](const std::string& what) {
        if (done) return;
        done = true;
        // Destroys the other car while its own enter still waits to be delivered. Unlike a
        // deactivated car, which the trigger still hears of, a destroyed one must vanish from the
        // waiting events, since they would name a collider that no longer exists.
        Scene().DestroyImmediate((what == "enter:First" ? second : first).GetSceneObject());
    };
    Steps(3);
    EXPECT_EQ(triggerProbe->enters, 1);  // the destroyed car's enter was not delivered
    // The surviving car gives its enter in the first step and a stay in each of the two that
    // follow.
    EXPECT_EQ(triggerProbe->stays, 2);
    EXPECT_EQ(triggerProbe->exits, 0);   // nor an exit naming a destroyed collider
    // The trigger and the surviving mover remain; a mover counts as a collider here.
    EXPECT_EQ(Physics().ColliderCount(), 2);
}

TEST_F(TriggersTest, ExitIsDeliveredWhenTheTriggerItselfIsDisabled) {
    engine::BoxCollider& trigger = Box("Trigger", {0, 0, 0}, {4, 4, 4}, true);
    engine::CharacterMover& mover = Mover("Car", {0, 0, 0});
    auto* moverProbe = mover.GetSceneObject().AddComponent<EventProbe>();
    Steps(1);
    // The reverse of switching off the car: the trigger goes away and the mover, still active,
    // must be told that the overlap has ended. The message names the disabled trigger, so its
    // collider has to stay valid until the step has delivered it.
    trigger.SetEnabled(false);
    Steps(1);
    EXPECT_EQ(moverProbe->enters, 1);
    EXPECT_EQ(moverProbe->exits, 1);
    EXPECT_EQ(moverProbe->log.back(), "exit:Trigger");
}

}  // namespace
}  // namespace PhysicsTests
