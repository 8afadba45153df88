/*
 * Registers for updates while enabled and adds a small turn to the object's local rotation on each
 * one.
 */
#include "core/tweening/Rotator.h"

#include "core/update/UpdateSystem.h"
#include "engine/content/TypeRegistry.h"
#include "engine/random/Random.h"
#include "engine/scene/EulerAngles.h"
#include "engine/scene/Transform.h"

namespace Tweening {

using engine::TypeRegistry;

LR_REGISTER_TYPE(TypeRegistry::Component<Rotator>("Rotator")
                     .Field("_rotation", &Rotator::_rotation)
                     .Field("_randomizeDirection", &Rotator::_randomizeDirection)
                     .Field("_transform", &Rotator::_transform)
                     .Field("_direction", &Rotator::_direction));

void Rotator::OnEnable() {
    if (_randomizeDirection) _direction = engine::Random::Value() > 0.5f ? 1 : -1;
    UpdateSys::UpdateSystem::StartUpdate(this);
}

void Rotator::OnDisable() { UpdateSys::UpdateSystem::StopUpdate(this); }

void Rotator::OnSystemUpdate(float deltaTime) {
    engine::Transform* t = _transform.Get();
    if (!t) return;
    // At 90 degrees per second, direction -1 and a delta of 0.5, the turn is -45 degrees.
    const glm::vec3 turn = _rotation * static_cast<float>(_direction) * deltaTime;
    // The turn is the right-hand factor, so it applies in the object's own frame; swapped, it
    // would turn about the parent's axes.
    t->SetLocalRotation(t->LocalRotation() * engine::EulerToQuat(turn));
}

}  // namespace Tweening
