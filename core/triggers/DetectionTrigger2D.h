#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "core/signals/Signal.h"
#include "core/triggers/RefSet.h"
#include "core/update/Updatables.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Collider2D;
class Transform;
}  // namespace engine

namespace Triggers {

enum class DetectionType2D { Circle = 0, Box = 1 };

// A circle of radius DetectionReach × world scale X, or a box of size
// DetectionReach × (world scale X, Y) turned by DetectionAngle degrees, at
// the point's world X, Y.
struct DetectionPoint2D {
    DetectionType2D Type = DetectionType2D::Circle;
    engine::Ref<engine::Transform> Point;
    float DetectionReach = 0.0f;
    float DetectionAngle = 0.0f;
};

// The 2D twin of DetectionTrigger: sweeps the 2D world every
// DetectionDelay seconds (equal counts), with a filter built at creation.
// No component of the game uses it.
class DetectionTrigger2D final : public engine::Component, public UpdateSys::IFixedUpdatable {
public:
    bool DrawGizmos = true;
    glm::vec4 PointColor{0.0f, 1.0f, 1.0f, 1.0f};
    int MaximumCollidersDetected = 16;
    uint32_t HitMask = 0;
    float MinDepth = -std::numeric_limits<float>::infinity();
    float MaxDepth = std::numeric_limits<float>::infinity();
    float DetectionDelay = 0.1f;
    std::vector<DetectionPoint2D> DetectionPoints;
    std::vector<DetectionPoint2D> CirclePoints;
    std::vector<DetectionPoint2D> BoxPoints;

    std::vector<engine::Collider2D*> Collisions;
    RefSet<engine::Collider2D> _previousColliders;
    RefSet<engine::Collider2D> _nextColliders;
    float _detectionTimer = 0.0f;
    engine::ContactFilter2D _contactFilter;

    SignalsFramework::Signal<engine::Collider2D*> OnEntry2D{"OnEntry2D"};
    SignalsFramework::Signal<engine::Collider2D*> OnStay2D{"OnStay2D"};
    // Fired with none for a collider destroyed since the previous sweep.
    SignalsFramework::Signal<engine::Collider2D*> OnExit2D{"OnExit2D"};

    void Sweep();
    void OnSystemFixedUpdate(float deltaTime) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Triggers
