/*
 * Runs a pooled effect made of several particle systems as one object. Commission sets the
 * emission switches and activates it, the Emit overloads place it and fire all its systems, and
 * Decommission stops them and returns it to its pool. Creation must come first, since it caches
 * the object and transform the other methods use.
 */
#include "effects/ParticleObject.h"

#include <algorithm>

#include "core/pooling/PoolingExt.h"
#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/EulerAngles.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace FX {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<ParticleObject>("ParticleObject")
                     .Field("_ps", &ParticleObject::_ps)
                     .Field("_emissionStates", &ParticleObject::_emissionStates));

namespace {
constexpr float kForever = 1e20f;  // seconds: a lifetime and a cycle that never end
}

void ParticleObject::Awake() {
    _gameObject = &GetSceneObject();
    _transform = &GetTransform();
    // Checked once here, because the later loops dereference the entries without a test.
    for (size_t i = 0; i < _ps.size(); ++i)
        if (!_ps[i]) throw engine::ContentError(LogPrefix() + "_ps[" + std::to_string(i) + "] names no particle system");
}

void ParticleObject::ResetEmissionStates() {
    // A list longer than the systems has nothing to switch past their end.
    const size_t n = std::min(_emissionStates.size(), _ps.size());
    for (size_t i = 0; i < n; ++i) _ps[i]->SetEmissionEnabled(_emissionStates[i]);
}

void ParticleObject::Commission() {
    // Set before activation, so the systems become active with their switches already in place.
    ResetEmissionStates();
    _gameObject->SetActive(true);
}

void ParticleObject::Decommission(bool) {
    // An object that is not commissioned is left alone, so it is not handed to the pool again.
    if (!IsCommissioned()) return;
    for (engine::ParticleSystem* ps : _ps) ps->Stop();
    _gameObject->SetActive(false);
    Pooling::PoolingExt::ReturnToPool(*this);
}

bool ParticleObject::IsAvailable() const {
    for (const engine::ParticleSystem* ps : _ps) {
        // With emission on, the system itself must report that it is done. With emission off, only
        // the particles count: 3 left means not finished, 0 means finished. An empty list of
        // systems is available.
        const bool finished = ps->EmissionEnabled() ? !ps->IsAlive() : ps->ParticleCount() == 0;
        if (!finished) return false;
    }
    return true;
}

void ParticleObject::SetMainColor(const glm::vec4& color) {
    for (engine::ParticleSystem* ps : _ps) ps->SetStartColor(color);
}

void ParticleObject::SetPosition(const glm::vec3& position) { _transform->SetPosition(position); }

void ParticleObject::Emit(const engine::Transform& reference, int particleCount) {
    Emit(reference.Position(), reference.Rotation(), particleCount);
}

void ParticleObject::Emit(const glm::vec3& position, const glm::vec3& eulerDegrees, int particleCount) {
    Emit(position, engine::EulerToQuat(eulerDegrees), particleCount);
}

void ParticleObject::Emit(const glm::vec3& position, const glm::quat& rotation, int particleCount) {
    // Moved first, so the particles start from the new place. The count goes to each system: 10
    // with three systems requests 30.
    _transform->SetPositionAndRotation(position, rotation);
    for (engine::ParticleSystem* ps : _ps) ps->Emit(particleCount);
}

// Sets the systems up for particles that stay: they practically never expire, and they do not
// follow the object when it moves.
void ParticleObject::SetAsInfinityParticles() {
    for (engine::ParticleSystem* ps : _ps) {
        ps->Stop();
        ps->duration = kForever;
        ps->SetStartLifetime(kForever);
        ps->looping = false;
        ps->simulateInWorldSpace = true;
    }
}

}  // namespace FX
