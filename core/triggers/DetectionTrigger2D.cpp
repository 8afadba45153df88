/*
 * Sweeps circles and boxes through the 2D physics world at intervals and signals colliders that
 * enter, stay or leave. The fixed-update loop drives a timer while the component is enabled, and
 * Sweep merges the finds of its shapes into one set before SendSweepEvents compares them with the
 * previous set. The list a point stands in decides its shape; its Type is not read here. Awake
 * prepares both the result buffer and the contact filter that the queries use.
 */
#include "core/triggers/DetectionTrigger2D.h"

#include <algorithm>

#include "core/triggers/SweepEvents.h"
#include "core/update/UpdateSystem.h"
#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"

namespace Triggers {

using engine::TypeRegistry;

LR_REGISTER_TYPE(TypeRegistry::Struct<DetectionPoint2D>("DetectionPoint2D")
                     .Field("Type", &DetectionPoint2D::Type)
                     .Field("Point", &DetectionPoint2D::Point)
                     .Field("DetectionReach", &DetectionPoint2D::DetectionReach)
                     .Field("DetectionAngle", &DetectionPoint2D::DetectionAngle));
LR_REGISTER_TYPE(TypeRegistry::Component<DetectionTrigger2D>("DetectionTrigger2D")
                     .Field("DrawGizmos", &DetectionTrigger2D::DrawGizmos)
                     .Field("PointColor", &DetectionTrigger2D::PointColor)
                     .Field("MaximumCollidersDetected", &DetectionTrigger2D::MaximumCollidersDetected)
                     .Field("HitMask", &DetectionTrigger2D::HitMask)
                     .Field("MinDepth", &DetectionTrigger2D::MinDepth)
                     .Field("MaxDepth", &DetectionTrigger2D::MaxDepth)
                     .Field("DetectionDelay", &DetectionTrigger2D::DetectionDelay)
                     .Field("DetectionPoints", &DetectionTrigger2D::DetectionPoints)
                     .Field("CirclePoints", &DetectionTrigger2D::CirclePoints)
                     .Field("BoxPoints", &DetectionTrigger2D::BoxPoints));

void DetectionTrigger2D::Awake() {
    Collisions.assign(static_cast<size_t>(std::max(MaximumCollidersDetected, 0)), nullptr);
    // The filter is a snapshot: the world's trigger setting, HitMask and the depth limits are read
    // once, so changing them later leaves the sweeps as they were.
    _contactFilter.useTriggers = engine::Engine::Current().Physics().World2D().QueriesHitTriggers();
    _contactFilter.layerMask = HitMask;
    _contactFilter.minDepth = MinDepth;
    _contactFilter.maxDepth = MaxDepth;
}

void DetectionTrigger2D::OnEnable() { UpdateSys::UpdateSystem::StartFixedUpdate(this); }

// The held set and the timer survive disabling, so a collider found both before and after the
// pause gets a stay, not a second entry.
void DetectionTrigger2D::OnDisable() { UpdateSys::UpdateSystem::StopFixedUpdate(this); }

void DetectionTrigger2D::OnSystemFixedUpdate(float deltaTime) {
    _detectionTimer += deltaTime;
    // Meeting the delay is enough here: with steps of 0.25 and a delay of 0.5, a sweep comes on
    // every second step.
    if (_detectionTimer >= DetectionDelay) {
        Sweep();
        _detectionTimer = 0.0f;
    }
}

void DetectionTrigger2D::Sweep() {
    engine::PhysicsWorld2D& world = engine::Engine::Current().Physics().World2D();
    const int length = static_cast<int>(Collisions.size());
    _nextColliders.Clear();
    for (const DetectionPoint2D& p : CirclePoints) {
        const engine::Transform* t = p.Point.Get();
        if (!t) continue;
        const glm::vec3 pos = t->Position();
        // Only X of the scale counts: a reach of 0.5 at scale X 4 gives a radius of 2. The point's
        // Z is dropped, so depth is limited by the filter alone.
        const int n = world.OverlapCircle(glm::vec2(pos), p.DetectionReach * t->LossyScale().x, _contactFilter,
                                          Collisions.data(), length);
        for (int i = 0; i < n; ++i) _nextColliders.Insert(Collisions[static_cast<size_t>(i)]);
    }
    for (const DetectionPoint2D& p : BoxPoints) {
        const engine::Transform* t = p.Point.Get();
        if (!t) continue;
        const glm::vec3 pos = t->Position();
        const glm::vec3 scale = t->LossyScale();
        // The turn comes from DetectionAngle, not from the transform's rotation. A reach of 0.5 at
        // scale (4, 2) gives a box of size (2, 1).
        const int n = world.OverlapBox(glm::vec2(pos), glm::vec2(p.DetectionReach * scale.x, p.DetectionReach * scale.y),
                                       p.DetectionAngle, _contactFilter, Collisions.data(), length);
        for (int i = 0; i < n; ++i) _nextColliders.Insert(Collisions[static_cast<size_t>(i)]);
    }
    SendSweepEvents(_nextColliders, _previousColliders, OnEntry2D, OnStay2D, OnExit2D);
}

}  // namespace Triggers
