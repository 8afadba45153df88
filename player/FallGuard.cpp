#include "player/FallGuard.h"

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "player/Player.h"
#include "road/obstacle/GameOver.h"

namespace PlayerControl {

void FallGuard::Step() {
    engine::Transform& self = *_player._transform;
    engine::Rigidbody* body = _player.Rigibody();
    glm::vec3 p = self.Position();
    if (p.y < kMinHeight) {
        p.y = kMinHeight;
        self.SetPosition(p);
        // Held at the floor, the body stops falling: its downward speed would
        // otherwise grow every step and carry it through the ground unseen.
        if (body && !body->IsKinematic() && body->Velocity().y < 0) {
            glm::vec3 v = body->Velocity();
            v.y = 0;
            body->SetVelocity(v);
        }
        if (IsFree()) ReportFloorContact(p, kFloorStepsBeforeContact);
    } else if (IsFree() && IsAtRest()) {
        ReportFloorContact(p, kRestStepsBeforeContact);
    } else {
        _stepsOnFloor = 0;
    }
}

// In the air or on something, on no car, its run not yet ending.
bool FallGuard::IsFree() const {
    const engine::Rigidbody* body = _player.Rigibody();
    return !_player.AttachedToCar && !_player.HasDied() && !_player.Stop().IsStopping() && body &&
           !body->IsKinematic() && !Obstacle::GameOver::RunEnding();
}

bool FallGuard::IsAtRest() const {
    const glm::vec3 v = _player.Rigibody()->Velocity();
    return glm::dot(v, v) < kRestSpeed * kRestSpeed;
}

// The ground reports the contact itself; this only tells it when the physics
// missed it (a body that went through the ground between two steps).
void FallGuard::ReportFloorContact(const glm::vec3& p, int steps) {
    if (++_stepsOnFloor < steps) return;
    _stepsOnFloor = 0;
    const auto hit = _player.GetEngine().Physics().Raycast(p + glm::vec3(0.0f, kFloorProbeHeight, 0.0f),
                                                           glm::vec3(0.0f, -1.0f, 0.0f), kFloorProbeHeight * 2.0f,
                                                           _player._groundMask);
    if (!hit || !hit->collider) return;
    if (auto* ground = hit->collider->GetSceneObject().GetComponent<Obstacle::GameOver>()) ground->ReportPlayerContact();
}

}  // namespace PlayerControl
