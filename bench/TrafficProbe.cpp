/*
 * Builds a synthetic road scene in its own engine, then times two phases of each frame separately:
 * moving every car, and stepping the physics world. A Traffic object owns the engine and fills the
 * scene in its constructor, so the scene lives exactly as long as one probe run. Untimed warm-up
 * frames come first, in the same move-then-step order as the measured ones, and the totals are
 * averaged per frame.
 */
#include "bench/TrafficProbe.h"

#include <chrono>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Engine.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace Bench {
namespace {

constexpr float kStep = 0.02f;
// A car's move per step: cruising forward, pressed down as the car code does.
const glm::vec3 kCarMove = glm::vec3(0, -96.04f, 15) * kStep;
// At 0.3 units forward per move, warm-up asks each car to advance 18 units before timing starts.
constexpr int kWarmFrames = 60;

struct Traffic {
    engine::Engine engine;
    // Non-owning: the scene holds the movers, so these pointers are valid only until DestroyAll.
    std::vector<engine::CharacterMover*> cars;

    engine::SceneObject& Object(const char* name, const glm::vec3& pos, engine::Transform* parent = nullptr) {
        engine::SceneObject& o = engine.GetScene().CreateObject(name, parent);
        o.GetTransform().SetPosition(pos);
        return o;
    }
    engine::BoxCollider& Box(const char* name, const glm::vec3& pos, const glm::vec3& size, bool trigger,
                             engine::Transform* parent = nullptr) {
        auto* b = Object(name, pos, parent).AddComponent<engine::BoxCollider>();
        b->SetSize(size);
        b->SetIsTrigger(trigger);
        return *b;
    }

    explicit Traffic(int count) {
        Box("Road", {0, -0.5f, 250}, {40, 1, 1000}, false);
        // Centres run from z 0 to 900 in steps equal to the box length, so neighbouring triggers
        // meet end to end.
        for (int i = 0; i < 10; ++i) Box("Segment", {0, 2, i * 100.0f}, {30, 6, 100}, true);
        cars.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            // Five lanes, a car every 10 units along each.
            const glm::vec3 p(static_cast<float>(i % 5) * 4.0f - 8.0f, 1.0f, static_cast<float>(i / 5) * 10.0f);
            auto* car = Object("Car", p).AddComponent<engine::CharacterMover>();
            car->SetRadius(0.8f);
            car->SetHeight(2.0f);
            Box("Body", p, {1.8f, 1.2f, 4}, false, &car->GetTransform());
            Box("Crash", p, {2, 1.4f, 4.4f}, true, &car->GetTransform());
            cars.push_back(car);
        }
        // Starts at the same x and z as car 2, above it.
        engine::SceneObject& player = Object("Player", {0, 5, 0});
        player.AddComponent<engine::BoxCollider>();
        player.AddComponent<engine::Rigidbody>();
    }
    // Runs before the members are destroyed, so the objects go while the engine still exists.
    ~Traffic() { engine.GetScene().DestroyAll(); }

    void Moves() {
        for (engine::CharacterMover* car : cars) car->Move(kCarMove);
    }
};

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

TrafficProbeResult RunTrafficProbe(int cars, int frames) {
    Traffic traffic(cars);
    engine::PhysicsWorld& physics = traffic.engine.Physics();
    for (int i = 0; i < kWarmFrames; ++i) {
        traffic.Moves();
        physics.Step(kStep);
    }
    using Clock = std::chrono::steady_clock;
    double moves = 0, steps = 0;
    for (int i = 0; i < frames; ++i) {
        const auto a = Clock::now();
        traffic.Moves();
        // One reading ends the moves and starts the step, leaving no untimed gap between them.
        const auto b = Clock::now();
        physics.Step(kStep);
        const auto c = Clock::now();
        moves += Ms(b - a);
        steps += Ms(c - b);
    }
    TrafficProbeResult r;
    r.cars = cars;
    r.colliders = physics.ColliderCount();
    r.frames = frames;
    // With no measured frames the averages stay 0 instead of dividing by zero.
    r.moveMs = frames > 0 ? moves / frames : 0;
    r.stepMs = frames > 0 ? steps / frames : 0;
    return r;
}

}  // namespace Bench
