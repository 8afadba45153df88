/*
 * Plays a timed scale animation on a model when its car signals a landing. The signal stamps the
 * clock and starts frame updates, which turn elapsed time into curve values. The update that
 * reaches the end unregisters itself, and disabling midway jumps to the end.
 */
#include "cars/CarSquashEffect.h"

#include "cars/CarController.h"
#include "core/update/UpdateSystem.h"
#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Animations {

using UpdateSys::UpdateSystem;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<CarSquashEffect>("CarSquashEffect")
                     .Field("_duration", &CarSquashEffect::_duration)
                     .Field("_xScale", &CarSquashEffect::_xScale)
                     .Field("_yScale", &CarSquashEffect::_yScale)
                     .Field("_manipulationObj", &CarSquashEffect::_manipulationObj)
                     .Field("_carController", &CarSquashEffect::_carController));

void CarSquashEffect::Awake() {
    if (_carController) _carController->PlayerAttached.Subscribe([this] { OnPlayerAttached(); }).AddTo(*this);
}

void CarSquashEffect::OnPlayerAttached() {
    // A landing during a squash overwrites the start, so the curves run again from 0.
    _startTime = GetEngine().GetClock().Time();
    m_Squashing = true;
    UpdateSystem::StartUpdate(this);
}

void CarSquashEffect::OnSystemUpdate(float deltaTime) {
    if (deltaTime <= 0) {
        // Paused: a delta of 0 leaves the start where it was.
        _startTime += deltaTime;
        return;
    }
    const double elapsed = GetEngine().GetClock().Time() - _startTime;
    // With a duration of 2, 0.5 s elapsed gives 0.25; a duration of 0 gives 1, ending on this
    // update.
    const float t = _duration > 0 ? static_cast<float>(elapsed / _duration) : 1.0f;
    Apply(t);
    if (t >= 1) {
        m_Squashing = false;
        UpdateSystem::StopUpdate(this);
    }
}

// A curve without keys leaves its axis alone (read as a scale it would be 0,
// and the model would vanish).
void CarSquashEffect::Apply(float t) {
    if (!_manipulationObj) return;
    // Starting from the current scale keeps z, and any axis without keys, unchanged.
    glm::vec3 s = _manipulationObj->LocalScale();
    if (!_xScale.Keys().empty()) s.x = _xScale.Evaluate(t);
    if (!_yScale.Keys().empty()) s.y = _yScale.Evaluate(t);
    _manipulationObj->SetLocalScale(s);
}

void CarSquashEffect::OnDisable() {
    UpdateSystem::StopUpdate(this);
    // Needs the flag before it is cleared: a squash already finished is not written again.
    if (m_Squashing && !GetSceneObject().IsDestroying()) Apply(1);
    m_Squashing = false;
}

}  // namespace Animations
