/*
 * Routes settings, velocities and forces to a live Bullet body while the entry has a world, and to
 * plain fields otherwise. Setters store the value first and then notify that world, so a change
 * made while disabled is kept. Awake prepares the entry and OnEnable adds it to the current
 * engine's world; OnDisable or the destructor takes it out through the entry's own world pointer.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

bool Rigidbody::RegisterType() {
    return TypeRegistry::Component<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass_)
        .Field("drag", &Rigidbody::drag_)
        .Field("angularDrag", &Rigidbody::angularDrag_)
        .Field("useGravity", &Rigidbody::useGravity_)
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("constraints", &Rigidbody::constraints_);
}

LR_REGISTER_TYPE(Rigidbody::RegisterType());

namespace {
// Null before an entry exists and while its world pointer is unset, which sends callers to the
// stored velocities.
btRigidBody* LiveBody(const std::unique_ptr<detail::BodyEntry>& e) { return e && e->world ? e->body.get() : nullptr; }
}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (entry_ && entry_->world) entry_->world->RemoveBody(*this);
}

void Rigidbody::Awake() { Engine::Current().Physics().Impl().PrepareBody(*this); }

void Rigidbody::OnEnable() { Engine::Current().Physics().Impl().AddBody(*this); }

void Rigidbody::OnDisable() {
    if (entry_ && entry_->world) entry_->world->RemoveBody(*this);
}

bool Rigidbody::IsInWorld() const { return entry_ && entry_->world; }

void Rigidbody::SetMass(float mass) {
    // The floor keeps the division by mass_ in AddForce finite; zero, negative and NaN input all
    // end up as 1e-6.
    mass_ = mass > 1e-6f ? mass : 1e-6f;
    if (IsInWorld()) entry_->world->BodyMassChanged(*this);
}

void Rigidbody::SetUseGravity(bool use) {
    if (useGravity_ == use) return;
    useGravity_ = use;
    if (IsInWorld()) entry_->world->BodyGravityChanged(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    // Zeroes just the stored copies; a live Bullet body is left to BodyKinematicChanged.
    velocity_ = angularVelocity_ = glm::vec3(0.0f);
    if (IsInWorld()) entry_->world->BodyKinematicChanged(*this);
}

void Rigidbody::SetConstraints(uint32_t constraints) {
    constraints_ = constraints & kFreezeAll;
    if (IsInWorld()) entry_->world->BodyConstraintsChanged(*this);
}

glm::vec3 Rigidbody::Velocity() const {
    if (btRigidBody* b = LiveBody(entry_)) return detail::ToGlm(b->getLinearVelocity());
    return velocity_;
}

glm::vec3 Rigidbody::AngularVelocity() const {
    if (btRigidBody* b = LiveBody(entry_)) return detail::ToGlm(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (isKinematic_) return;
    // setLinearVelocity does not apply the linear factor itself, so it is multiplied in here: (3,
    // 4, 0) with factor (1, 0, 1) becomes (3, 0, 0).
    if (btRigidBody* b = LiveBody(entry_)) b->setLinearVelocity(detail::ToBt(v) * b->getLinearFactor());
    else velocity_ = v;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (isKinematic_) return;
    if (btRigidBody* b = LiveBody(entry_)) b->setAngularVelocity(detail::ToBt(w) * b->getAngularFactor());
    else angularVelocity_ = w;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (isKinematic_) return;
    btRigidBody* b = LiveBody(entry_);
    const btVector3 f = detail::ToBt(force);
    switch (mode) {
    // Force and Acceleration act over a step, so without a live body they are dropped; the two
    // instant modes below change velocity_ instead.
    case ForceMode::Force:
        if (b) b->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Bullet divides force by mass, so scaling first cancels it: 3 on a mass of 4 applies 12
        // and accelerates by 3.
        if (b) b->applyCentralForce(f * mass_);
        break;
    case ForceMode::Impulse:
        // Out of the world the division is done by hand: an impulse of 10 on mass 2 adds 5.
        if (b) b->applyCentralImpulse(f);
        else velocity_ += force / mass_;
        break;
    case ForceMode::VelocityChange:
        if (b) b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
        else velocity_ += force;
        break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (isKinematic_) return;
    btRigidBody* b = LiveBody(entry_);
    // Torque has no stored form, so even the instant modes do nothing out of the world.
    if (!b) return;
    const btVector3 t = detail::ToBt(torque);
    switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    // Inverting the inverse tensor gives the world-space inertia, which turns the wanted angular
    // acceleration into a torque.
    case ForceMode::Acceleration: b->applyTorque(b->getInvInertiaTensorWorld().inverse() * t); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange:
        b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
        break;
    }
}

}  // namespace engine
