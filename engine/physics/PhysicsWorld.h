#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
class PhysicsSettings;
class PhysicsWorld2D;
namespace detail {
class WorldImpl;
}

// The 3D physics world of one engine (Engine::Physics()), on Bullet. It
// advances only when told: Step(seconds) runs exactly one simulation step of
// that length. Main thread only.
//
// Each step: transforms moved by code are synced into the world, the world
// is simulated, dynamic bodies write their pose back to their Transforms,
// then trigger enter/stay/exit and collision enter events are collected and
// dispatched (see Step). Queries sync transforms first as well, so they see
// what code just moved.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One step of `seconds` (<= 0 does nothing). Events go, after the whole
    // step, to the enabled components of each collider's object and, when
    // different, of the object carrying its rigid body, on both sides of each
    // pair, once per pair of colliders per step: first the trigger exits of
    // colliders that left the world since the last step, then this step's
    // events in a stable order. An event is not delivered to an object that
    // was deactivated or destroyed before its turn.
    void Step(float seconds);
    double SimulatedTime() const;  // sum of all steps
    uint64_t StepCount() const;

    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& g);

    // Layers: all pairs collide until told otherwise.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    uint32_t LayerCollisionMask(int layer) const;  // layers that collide with `layer`
    void SetLayerName(int layer, std::string name);
    const std::string& LayerName(int layer) const;
    int NameToLayer(std::string_view name) const;  // -1 when unknown
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;

    // Whether queries with QueryTriggerInteraction::UseGlobal report triggers (true at start).
    bool QueriesHitTriggers() const;
    void SetQueriesHitTriggers(bool hit);

    // Layer names, matrix, gravity and trigger defaults (3D and 2D) from content.
    void ApplySettings(const PhysicsSettings& settings);

    // Stops contacts and events between two colliders (or starts them again).
    // Forgotten when either collider leaves the world.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool IsCollisionIgnored(const Collider& a, const Collider& b) const;

    // Queries. Results are cut at the buffer's length; each collider is
    // reported once; a collider touching the shape counts.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = 1e30f, uint32_t layerMask = kAllLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    int OverlapSphere(const glm::vec3& center, float radius, Collider** buffer, int bufferLength,
                      uint32_t layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // An oriented box given by its half extents.
    int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                   Collider** buffer, int bufferLength, uint32_t layerMask = kAllLayers,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The capsule around the segment point0-point1.
    int OverlapCapsule(const glm::vec3& point0, const glm::vec3& point1, float radius, Collider** buffer,
                       int bufferLength, uint32_t layerMask = kAllLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool CheckSphere(const glm::vec3& center, float radius, uint32_t layerMask = kAllLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool CheckBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                  uint32_t layerMask = kAllLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool CheckCapsule(const glm::vec3& point0, const glm::vec3& point1, float radius,
                      uint32_t layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Pushes Transform changes made by code into the world (also done by
    // Step and by every query).
    void SyncTransforms();

    // The 2D overlap world (Box2D), see Physics2D.h.
    PhysicsWorld2D& World2D();

    // Starts an empty world afresh: what an earlier world left in the
    // broadphase (its proxy numbering, its pair tables) would otherwise
    // order a new world's contacts differently from one made new. Layers,
    // gravity and the trigger defaults stay. Does nothing and answers false
    // while any collider or body is in the world or waits to join it.
    bool Restart();

    // For tests and benchmarks.
    int ColliderCount() const;  // colliders in the world
    int BodyCount() const;

    detail::WorldImpl& Impl() { return *impl_; }

private:
    std::unique_ptr<detail::WorldImpl> impl_;
    std::unique_ptr<PhysicsWorld2D> world2D_;
};

}  // namespace engine
