/*
 * Each landing signal stamps the engine clock and registers the component for updates, and every
 * update turns the time since that stamp into a yaw on the model. Reaching the end of the curve
 * does not unregister it: the last value is written again each update until the component is
 * disabled.
 */
#include "cars/CarLandingShake.h"

#include <algorithm>

#include "cars/CarController.h"
#include "core/update/UpdateSystem.h"
#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/EulerAngles.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Animations {

using UpdateSys::UpdateSystem;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<CarLandingShake>("CarLandingShake")
                     .Field("_shakeCurve", &CarLandingShake::_shakeCurve)
                     .Field("_shakePower", &CarLandingShake::_shakePower)
                     .Field("_animDuration", &CarLandingShake::_animDuration)
                     .Field("_carController", &CarLandingShake::_carController)
                     .Field("_transform", &CarLandingShake::_transform));

void CarLandingShake::Awake() {
    if (_carController) _carController->PlayerAttached.Subscribe([this] { OnPlayerAttached(); }).AddTo(*this);
}

void CarLandingShake::OnPlayerAttached() {
    if (!GetSceneObject().ActiveInHierarchy()) return;
    // A landing during a shake starts the curve again from 0.
    _startTime = GetEngine().GetClock().Time();
    m_Shaking = true;
    UpdateSystem::StartUpdate(this);
}

void CarLandingShake::OnSystemUpdate(float deltaTime) {
    const engine::Clock& clock = GetEngine().GetClock();
    if (deltaTime <= 0) {
        // Paused: the start moves on with the clock, so the shake waits.
        _startTime += clock.DeltaTime();
        return;
    }
    const double elapsed = clock.Time() - _startTime;
    // With a duration of 2, 0.5 seconds elapsed gives t = 0.25; a duration of 0 goes straight to
    // the end of the curve.
    const float t = _animDuration > 0 ? static_cast<float>(elapsed / _animDuration) : 1.0f;
    Apply(std::clamp(t, 0.0f, 1.0f));
}

void CarLandingShake::Apply(float t) {
    if (!_transform) return;
    // Only the yaw is replaced, so the model keeps its own pitch and roll.
    glm::vec3 e = engine::QuatToEuler(_transform->LocalRotation());
    e.y = _shakeCurve.Evaluate(t) * _shakePower;
    _transform->SetLocalEulerAngles(e);
}

void CarLandingShake::OnDisable() {
    UpdateSystem::StopUpdate(this);
    // A model that has not shaken since it was last disabled keeps its rotation.
    if (m_Shaking && !GetSceneObject().IsDestroying()) Apply(1);
    m_Shaking = false;
}

}  // namespace Animations
