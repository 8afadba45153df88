/*
 * Decides frame by frame when to ask for slow motion, by firing Hub signals rather than touching
 * the clock. Refill and MarkJumpPoint prepare a jump, Update then spends the allowance while a far
 * target is held in view, and Hang and Release change the body's constraints to match.
 */
#include "player/CharacterSlowMotion.h"

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "flow/Hub.h"
#include "player/CarController.h"
#include "player/Player.h"
#include "progression/PlayerProfile.h"

namespace PlayerControl {

using GM::Hub;

namespace {
constexpr float kSlowMoAfterJump = 0.2f;
constexpr float kSlowMoWithoutTarget = 0.15f;
constexpr uint32_t kFlightConstraints = engine::kFreezeRotationX | engine::kFreezeRotationZ;
}  // namespace

// Once spent, each frame turns slow motion on and off again, so it stays off;
// both signals only act when the profile's flag differs.
void CharacterSlowMotion::Update() {
    // With no target the allowance is rewritten every frame, so the longer one from Refill lasts
    // only if a target exists by the next Update.
    if (!_player.Targeting().HasTarget()) {
        Hub::SlowMotionReset.Fire();
        _slowMoTime = kSlowMoWithoutTarget;
    }
    if (Cars::CarController* target = _player.JumpTarget(); target && !_player.TapHeld()) {
        // Distance counts along z only and must exceed the lead: after a jump at z = 100, a car at
        // 115 does not count, one at 116 does.
        if (target->Position().z > _jumpPoint.z + kSlowMotionLead) {
            Hub::SetSlowMotion.Fire();
            _slowMoTime -= _player.GetEngine().GetClock().DeltaTime();
        }
    }
    // EndOnNextFrame relies on this branch: it only zeroes the allowance, and the reset is fired
    // here.
    if (_slowMoTime <= 0) {
        _slowMoTime = 0;
        Hub::SlowMotionReset.Fire();
    }
}

void CharacterSlowMotion::Refill() { _slowMoTime = kSlowMoAfterJump; }

void CharacterSlowMotion::Hang() const {
    if (Profile::PlayerProfile::SlowMotion() && _player.Rigibody())
        _player.Rigibody()->SetConstraints(engine::kFreezePositionY);
}

void CharacterSlowMotion::Release() const {
    engine::Rigidbody* body = _player.Rigibody();
    if (!body) return;
    body->SetConstraints(engine::kConstraintsNone);
    body->SetConstraints(kFlightConstraints);
}

}  // namespace PlayerControl
