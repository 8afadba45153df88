#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "core/signals/Signal.h"
#include "core/triggers/RefSet.h"
#include "core/update/Updatables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Collider;
class SceneObject;
class Transform;
}  // namespace engine

namespace Triggers {

enum class DetectionType { Sphere = 0, Box = 1 };

// One shape of a trigger, placed by a transform at the moment of each test:
// a sphere of radius world scale X × 0.5, or a box of half extents world
// scale × 0.5 turned by the transform's world rotation.
struct DetectionPoint {
    DetectionType Type = DetectionType::Sphere;
    engine::Ref<engine::Transform> Point;
};

// A sensor that, every DetectionDelay seconds of fixed steps, asks the
// physics world which colliders of HitMask lie inside its spheres and boxes
// and reports entry, stay and exit. Used by the car preview.
class DetectionTrigger final : public engine::Component, public UpdateSys::IFixedUpdatable {
public:
    // "Debug" (editor drawing only)
    bool DrawGizmos = true;
    bool SolidGizmos = false;
    glm::vec4 PointColor{0.0f, 1.0f, 1.0f, 1.0f};
    // "Detection properties"
    int MaximumCollidersDetected = 16;  // per shape query
    float DetectionDelay = 0.1f;        // seconds between sweeps
    bool _ignoreTimeScale = false;      // use the engine's time step instead of the loop's delta
    uint32_t HitMask = 0;
    // "Auto-Pick" (editor aid)
    bool PickFromChildren = false;
    DetectionType AddAsType = DetectionType::Box;
    engine::Ref<engine::SceneObject> _gameObject;
    // "Detection Points": as edited; the per-type lists are the ones read.
    std::vector<DetectionPoint> DetectionPoints;
    std::vector<DetectionPoint> SpherePoints;
    std::vector<DetectionPoint> BoxPoints;

    // Run-time.
    std::vector<engine::Collider*> Collisions;
    RefSet<engine::Collider> _previousColliders;
    RefSet<engine::Collider> _nextColliders;
    float _detectionTimer = 0.0f;
    bool _isActive = false;

    SignalsFramework::Signal<engine::Collider*> OnEntry{"OnEntry"};
    SignalsFramework::Signal<engine::Collider*> OnStay{"OnStay"};
    // Fired with none for a collider destroyed since the previous sweep.
    SignalsFramework::Signal<engine::Collider*> OnExit{"OnExit"};

    void StartDetection();
    void StopDetection();
    // Forgets what was inside: everything inside at the next sweep enters.
    void ResetTriggers();
    void Sweep();

    void OnSystemFixedUpdate(float deltaTime) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Triggers
