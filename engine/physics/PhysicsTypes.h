#pragma once
#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;

// 32 layers; a layer mask has bit n set for layer n (SceneObject::Layer()).
constexpr int kLayerCount = 32;
constexpr uint32_t kAllLayers = 0xffffffffu;
constexpr uint32_t LayerBit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }

// Whether a query reports trigger colliders: as the world's setting says
// (PhysicsWorld::QueriesHitTriggers), never, or always.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// How Rigidbody::AddForce changes the velocity. Force and Acceleration act
// over the next step (v += F / m * dt, v += a * dt); Impulse and
// VelocityChange act at once (v += I / m, v += dv).
enum class ForceMode { Force = 0, Acceleration = 1, Impulse = 2, VelocityChange = 3 };

// Frozen axes of a rigid body, as bit flags (the values content files use).
enum RigidbodyConstraints : uint32_t {
    kConstraintsNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

// What a CharacterMover::Move touched, as bit flags.
enum CollisionFlags : uint32_t { kCollidedNone = 0, kCollidedSides = 1, kCollidedAbove = 2, kCollidedBelow = 4 };

// The nearest hit of a raycast.
struct RaycastHit {
    float distance = 0;      // from the ray's origin to point
    glm::vec3 point{0.0f};   // world position of the hit
    glm::vec3 normal{0.0f};  // surface normal at the hit, pointing out of the collider
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
};

}  // namespace engine
