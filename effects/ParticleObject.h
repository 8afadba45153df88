#pragma once
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/pooling/GenericPoolElement.h"

namespace engine {
class ParticleSystem;
class SceneObject;
class Transform;
}  // namespace engine

namespace FX {

// A one-shot effect on the root of its template: a few particle systems that
// start with the object. Taken from the auto pooler; it reports itself
// available once every system has finished, so the pooler's next pass
// returns it.
class ParticleObject final : public Pooling::GenericPoolElement {
public:
    std::vector<engine::ParticleSystem*> _ps;
    // "Initial States": per system, whether its emission is on when the
    // effect is taken into use. Systems past the end of the list keep theirs.
    std::vector<bool> _emissionStates;

    // Applies the stored emission states, then activates the object.
    void Commission() override;
    // Stops every system, deactivates the object and returns it to its pool
    // (nothing when not in use).
    void Decommission(bool bForce) override;
    // Every system has finished: one with emission on when no longer alive,
    // one with emission off when it has no particles left.
    bool IsAvailable() const override;

    void ResetEmissionStates();

    // ---- helpers for effect users ----
    // Every system's start colour becomes this constant colour.
    void SetMainColor(const glm::vec4& color);
    void SetPosition(const glm::vec3& position);
    // Moves to the reference's position and rotation, then emits.
    void Emit(const engine::Transform& reference, int particleCount);
    // Moves and turns the effect (Euler angles in degrees), then every system
    // emits that many particles at once.
    void Emit(const glm::vec3& position, const glm::vec3& eulerDegrees, int particleCount);
    void Emit(const glm::vec3& position, const glm::quat& rotation, int particleCount);
    // Every system stops and from then on keeps what it emits for good: no
    // end of cycle, no end of life, no looping, simulated in world space.
    void SetAsInfinityParticles();

    engine::SceneObject* _gameObject = nullptr;
    engine::Transform* _transform = nullptr;

protected:
    void Awake() override;
};

}  // namespace FX
