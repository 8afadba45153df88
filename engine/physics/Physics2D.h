#pragma once
#include <cstdint>
#include <limits>
#include <memory>

#include <glm/glm.hpp>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider2D;

// Which 2D colliders a query reports: triggers or not, layers, and the
// closed range of depths (world Z).
struct ContactFilter2D {
    bool useTriggers = true;
    uint32_t layerMask = kAllLayers;
    float minDepth = -std::numeric_limits<float>::infinity();
    float maxDepth = std::numeric_limits<float>::infinity();
};

// The 2D overlap world of one engine, on Box2D's dynamic tree and shape
// tests (PhysicsWorld::World2D()). Transforms are synced before each query.
class PhysicsWorld2D {
public:
    PhysicsWorld2D();
    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    // The global setting for queries hitting triggers (true at start).
    bool QueriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    // Colliders overlapping a circle, or a box of full size `size` turned by
    // `angleDegrees` about Z; results are cut at the buffer's length.
    int OverlapCircle(const glm::vec2& point, float radius, const ContactFilter2D& filter, Collider2D** buffer,
                      int bufferLength);
    int OverlapBox(const glm::vec2& point, const glm::vec2& size, float angleDegrees, const ContactFilter2D& filter,
                   Collider2D** buffer, int bufferLength);

    void SyncTransforms();
    int ColliderCount() const;

    // Collider2D only.
    void Add(Collider2D& c);
    void Remove(Collider2D& c);

    struct Impl;

private:
    bool queriesHitTriggers_ = true;
    std::unique_ptr<Impl> impl_;
};

// Queries on the current engine's 2D world.
struct Physics2D {
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    static int OverlapCircle(const glm::vec2& point, float radius, Collider2D** buffer, int bufferLength,
                             uint32_t layerMask = kAllLayers,
                             float minDepth = -std::numeric_limits<float>::infinity(),
                             float maxDepth = std::numeric_limits<float>::infinity());
    static int OverlapBox(const glm::vec2& point, const glm::vec2& size, float angleDegrees, Collider2D** buffer,
                          int bufferLength, uint32_t layerMask = kAllLayers,
                          float minDepth = -std::numeric_limits<float>::infinity(),
                          float maxDepth = std::numeric_limits<float>::infinity());
    static int OverlapCircle(const glm::vec2& point, float radius, const ContactFilter2D& filter,
                             Collider2D** buffer, int bufferLength);
    static int OverlapBox(const glm::vec2& point, const glm::vec2& size, float angleDegrees,
                          const ContactFilter2D& filter, Collider2D** buffer, int bufferLength);
};

}  // namespace engine
