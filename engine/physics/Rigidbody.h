#pragma once
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine {

namespace detail {
struct BodyEntry;
class WorldImpl;
}  // namespace detail

// A simulated body made of the solid colliders on its object and its children
// (those not claimed by a nearer body), as one compound. Dynamic bodies are
// moved by the world and write their pose back to the Transform after each
// step; kinematic bodies follow their Transform and push dynamic ones. The
// body's frame is its object's position and rotation (scale goes into the
// colliders' shapes).
//
// Settable at any time, also while disabled; values persist across
// disable/enable. Bodies never sleep.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float Mass() const { return mass_; }
    void SetMass(float mass);
    // Linear and angular drag: v *= 1 / (1 + drag * dt) each step.
    float Drag() const { return drag_; }
    void SetDrag(float d) { drag_ = d < 0 ? 0 : d; }
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d) { angularDrag_ = d < 0 ? 0 : d; }
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return isKinematic_; }
    // A body made dynamic again starts at rest (then set its velocity or add
    // an impulse).
    void SetIsKinematic(bool kinematic);
    // RigidbodyConstraints flags; frozen axes keep their value and lose their
    // velocity component at once.
    uint32_t Constraints() const { return constraints_; }
    void SetConstraints(uint32_t constraints);

    // World velocity. A kinematic body reports the velocity it moved with in
    // the last step; setting it has no effect while kinematic.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(const glm::vec3& w);

    // No effect on a kinematic body.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    bool IsInWorld() const;
    static bool RegisterType();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::WorldImpl;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    uint32_t constraints_ = kConstraintsNone;
    glm::vec3 velocity_{0.0f};         // while not in the world
    glm::vec3 angularVelocity_{0.0f};
    std::unique_ptr<detail::BodyEntry> entry_;
};

}  // namespace engine
