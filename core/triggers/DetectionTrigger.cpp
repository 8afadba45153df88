/*
 * Finds the 3D colliders inside a set of spheres and boxes and signals which came in, stayed or
 * left. Enabling registers with the fixed-update loop, whose steps feed a timer, and a sweep runs
 * once the timer passes the delay. The sweep gathers the finds of its shapes in one set, which
 * SendSweepEvents compares with the set held from the sweep before. Awake has to come first, as it
 * sizes the buffer the queries write to.
 */
#include "core/triggers/DetectionTrigger.h"

#include <algorithm>

#include "core/triggers/SweepEvents.h"
#include "core/update/UpdateSystem.h"
#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"

namespace Triggers {

using engine::TypeRegistry;

LR_REGISTER_TYPE(TypeRegistry::Struct<DetectionPoint>("DetectionPoint")
                     .Field("Type", &DetectionPoint::Type)
                     .Field("Point", &DetectionPoint::Point));
LR_REGISTER_TYPE(TypeRegistry::Component<DetectionTrigger>("DetectionTrigger")
                     .Field("DrawGizmos", &DetectionTrigger::DrawGizmos)
                     .Field("SolidGizmos", &DetectionTrigger::SolidGizmos)
                     .Field("PointColor", &DetectionTrigger::PointColor)
                     .Field("MaximumCollidersDetected", &DetectionTrigger::MaximumCollidersDetected)
                     .Field("DetectionDelay", &DetectionTrigger::DetectionDelay)
                     .Field("_ignoreTimeScale", &DetectionTrigger::_ignoreTimeScale)
                     .Field("HitMask", &DetectionTrigger::HitMask)
                     .Field("PickFromChildren", &DetectionTrigger::PickFromChildren)
                     .Field("AddAsType", &DetectionTrigger::AddAsType)
                     .Field("_gameObject", &DetectionTrigger::_gameObject)
                     .Field("DetectionPoints", &DetectionTrigger::DetectionPoints)
                     .Field("SpherePoints", &DetectionTrigger::SpherePoints)
                     .Field("BoxPoints", &DetectionTrigger::BoxPoints));

// ---- DetectionTrigger ---------------------------------------------------------------

void DetectionTrigger::Awake() {
    // Sized once here, so a later change of MaximumCollidersDetected does not reach the queries; a
    // negative value gives an empty buffer.
    Collisions.assign(static_cast<size_t>(std::max(MaximumCollidersDetected, 0)), nullptr);
}

void DetectionTrigger::OnEnable() {
    _isActive = true;
    UpdateSys::UpdateSystem::StartFixedUpdate(this);
}

void DetectionTrigger::OnDisable() {
    _isActive = false;
    // Colliders still inside after re-enabling then count as entries, not stays; no exit is fired
    // for those forgotten here.
    _previousColliders.Clear();
    UpdateSys::UpdateSystem::StopFixedUpdate(this);
}

void DetectionTrigger::StartDetection() {
    if (engine::SceneObject* o = _gameObject.Get()) o->SetActive(true);
}

void DetectionTrigger::StopDetection() {
    if (engine::SceneObject* o = _gameObject.Get()) o->SetActive(false);
}

void DetectionTrigger::ResetTriggers() {
    _previousColliders.Clear();
    _nextColliders.Clear();
}

void DetectionTrigger::OnSystemFixedUpdate(float deltaTime) {
    if (!_isActive) return;
    const float dt = _ignoreTimeScale ? engine::Time().DeltaTime() : deltaTime;
    _detectionTimer += dt;
    // The delay must be exceeded, not just met, and the excess is dropped: with steps of 0.25 and
    // a delay of 0.5, a sweep comes on every third step, at 0.75.
    if (_detectionTimer > DetectionDelay) {
        Sweep();
        _detectionTimer = 0.0f;
    }
}

void DetectionTrigger::Sweep() {
    engine::PhysicsWorld& physics = engine::Engine::Current().Physics();
    const int length = static_cast<int>(Collisions.size());
    _nextColliders.Clear();
    for (const DetectionPoint& p : SpherePoints) {
        const engine::Transform* t = p.Point.Get();
        if (!t) continue;
        // The queries share one buffer, so the finds are copied out before the next shape is
        // tested. Insert refuses duplicates, so a collider inside two shapes is signalled once. A
        // world scale X of 3 gives a radius of 1.5.
        const int n = physics.OverlapSphere(t->Position(), t->LossyScale().x * 0.5f, Collisions.data(), length, HitMask);
        for (int i = 0; i < n; ++i) _nextColliders.Insert(Collisions[static_cast<size_t>(i)]);
    }
    for (const DetectionPoint& p : BoxPoints) {
        const engine::Transform* t = p.Point.Get();
        if (!t) continue;
        const int n = physics.OverlapBox(t->Position(), t->LossyScale() * 0.5f, t->Rotation(), Collisions.data(),
                                         length, HitMask);
        for (int i = 0; i < n; ++i) _nextColliders.Insert(Collisions[static_cast<size_t>(i)]);
    }
    SendSweepEvents(_nextColliders, _previousColliders, OnEntry, OnStay, OnExit);
}

}  // namespace Triggers
