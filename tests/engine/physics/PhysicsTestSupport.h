/*
 * Shared ground for the 3D physics tests: a component that records the messages its object
 * receives, and a scene wrapper that builds colliders, bodies and movers in a world of its own. A
 * test places objects through the builders, attaches probes to those it wants to listen on,
 * changes the scene and calls Steps, then reads the counters and the log. The builders return
 * references to components held by the scene, so such a reference is of no use once its object is
 * destroyed.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineWorld.h"

namespace PhysicsTests {

// Records the physics messages its object receives.
struct EventProbe : engine::Component {
    int enters = 0, stays = 0, exits = 0, collisions = 0;
    std::vector<std::string> log;
    engine::Collision lastCollision;
    // Runs after the counter and the log are updated but while the step is still handing out
    // events, so a test can deactivate or destroy objects between two deliveries. Note tests it
    // first because calling an empty std::function throws.
    std::function<void(const std::string&)> onEvent;

    void Note(const std::string& what) {
        log.push_back(what);
        if (onEvent) onEvent(what);
    }
    void OnTriggerEnter(engine::Collider& c) override { ++enters; Note("enter:" + c.Name()); }
    void OnTriggerStay(engine::Collider& c) override { ++stays; Note("stay:" + c.Name()); }
    void OnTriggerExit(engine::Collider& c) override { ++exits; Note("exit:" + c.Name()); }
    void OnCollisionEnter(const engine::Collision& c) override {
        ++collisions;
        lastCollision = c;
        Note("collision:" + c.collider->Name());
    }
};

// Scene builders shared by the physics tests.
struct PhysicsScene {
    Tests::EngineWorld world;

    engine::PhysicsWorld& Physics() { return world.engine.Physics(); }
    engine::Scene& Scene() { return world.Scene(); }

    // The parent is given at creation and the position set afterwards, so pos is a world position
    // for a child too: a sensor built at x = 20 under a root at x = 20 sits exactly on the root.
    engine::SceneObject& Object(const std::string& name, const glm::vec3& pos, engine::Transform* parent = nullptr) {
        engine::SceneObject& o = Scene().CreateObject(name, parent);
        o.GetTransform().SetPosition(pos);
        return o;
    }
    engine::BoxCollider& Box(const std::string& name, const glm::vec3& pos, const glm::vec3& size, bool trigger = false,
                             int layer = 0) {
        engine::SceneObject& o = Object(name, pos);
        o.SetLayer(layer);
        auto* b = o.AddComponent<engine::BoxCollider>();
        b->SetSize(size);
        b->SetIsTrigger(trigger);
        return *b;
    }
    engine::SphereCollider& Sphere(const std::string& name, const glm::vec3& pos, float radius, bool trigger = false,
                                   int layer = 0) {
        engine::SceneObject& o = Object(name, pos);
        o.SetLayer(layer);
        auto* s = o.AddComponent<engine::SphereCollider>();
        s->SetRadius(radius);
        s->SetIsTrigger(trigger);
        return *s;
    }
    // A dynamic box body of size 1 (or kinematic).
    engine::Rigidbody& BodyBox(const std::string& name, const glm::vec3& pos, bool kinematic = false, int layer = 0) {
        engine::SceneObject& o = Object(name, pos);
        o.SetLayer(layer);
        // Here the collider exists before the body is added. Tests of compound bodies add the body
        // first and the colliders later, so both orders have to work.
        o.AddComponent<engine::BoxCollider>();
        auto* rb = o.AddComponent<engine::Rigidbody>();
        rb->SetIsKinematic(kinematic);
        return *rb;
    }
    engine::CharacterMover& Mover(const std::string& name, const glm::vec3& pos, float radius = 0.5f,
                                  float height = 2.0f, int layer = 0) {
        engine::SceneObject& o = Object(name, pos);
        o.SetLayer(layer);
        auto* m = o.AddComponent<engine::CharacterMover>();
        m->SetRadius(radius);
        m->SetHeight(height);
        return *m;
    }
    // A 40 x 1 x 40 ground whose top is at y = 0.
    engine::BoxCollider& Ground(int layer = 0) { return Box("Ground", {0, -0.5f, 0}, {40, 1, 40}, false, layer); }

    // Events of one step are handed out before the next step starts, which lets tests count them
    // by steps: an overlap that lasts three steps gives one enter and two stays. With the default
    // dt, 200 steps are 4 simulated seconds.
    void Steps(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) Physics().Step(dt);
    }
};

}  // namespace PhysicsTests
