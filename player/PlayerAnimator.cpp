/*
 * Feeds the pose animator from two sources: hub signals set the jump, crash, hook, landing and
 * turn parameters, while the per-frame update measures how the watched transform moved. Awake
 * subscribes, and enabling or disabling the component starts or stops the update. Attachments pass
 * through a skip count raised by GenerateLevel before they may play a landing.
 */
#include "player/PlayerAnimator.h"

#include <cmath>

#include "core/update/UpdateSystem.h"
#include "engine/anim/Animator.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "flow/Hub.h"
#include "player/AnimConst.h"

namespace Animations {

using GM::Hub;
using RuntimeConst::AnimConst;
using UpdateSys::UpdateSystem;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<PlayerAnimator>("PlayerAnimator")
                     .Field("_animator", &PlayerAnimator::_animator)
                     .Field("_translationTrm", &PlayerAnimator::_translationTrm));

namespace {
// Below this tilt (degrees) the car counts as running straight.
constexpr float kTurnThreshold = 0.1f;
}  // namespace

void PlayerAnimator::Awake() {
    if (!_translationTrm) _translationTrm = &GetTransform();
    Hub::PlayerTilt.Subscribe([this](float angle) { OnTilt(angle); }).AddTo(*this);
    Hub::PlayerJumped.Subscribe([this](const PlayerControl::JumpOutData& jump) {
        if (!_animator) return;
        _animator->SetBool(jump.ForcedPushAway ? AnimConst::HasCrashed() : AnimConst::HasJumped(), true);
        // Ends the state a hook shot set in an earlier flight, so this flight starts without it.
        _animator->SetBool(AnimConst::IsExtraFalling(), false);
    }).AddTo(*this);
    Hub::AttachmentComplete.Subscribe([this](const Data::CarData*) { OnAttachmentComplete(); }).AddTo(*this);
    // The dust of the fall comes from the character's own settling (its four
    // clouds); the pose only shows the hit.
    Hub::PlayerHitGround.Subscribe([this] {
        if (_animator) _animator->SetBool(AnimConst::HitGround(), true);
    }).AddTo(*this);
    // The count starts at -1, so the first level brings it to 0 and the first attachment is
    // swallowed by its own flag. The second level makes it 1: the next attachment lowers it to 0
    // silently, and the one after plays the landing.
    Hub::GenerateLevel.Subscribe([this] { ++_attachmentsToSkip; }).AddTo(*this);
    Hub::HookShot.Subscribe([this] {
        if (!_animator) return;
        _animator->SetBool(AnimConst::IsExtraFalling(), true);
        _animator->SetTrigger(AnimConst::HasLanded());
    }).AddTo(*this);
}

void PlayerAnimator::OnEnable() {
    // Without this, the first update after enabling would report the whole move made while
    // disabled as one step.
    _prevPos = _translationTrm->Position();
    UpdateSystem::StartUpdate(this);
}

void PlayerAnimator::OnDisable() {
    if (_animator) {
        _animator->SetBool(AnimConst::IsTurningLeft(), false);
        _animator->SetBool(AnimConst::IsTurningRight(), false);
        _animator->SetBool(AnimConst::HasCrashed(), false);
        _animator->SetBool(AnimConst::HasJumped(), false);
        _animator->SetBool(AnimConst::HasLanded(), false);
        _animator->SetBool(AnimConst::HitGround(), false);
        _animator->SetBool(AnimConst::IsExtraFalling(), false);
    }
    UpdateSystem::StopUpdate(this);
}

void PlayerAnimator::OnSystemUpdate(float deltaTime) {
    const glm::vec3 pos = _translationTrm->Position();
    _translationDelta = _prevPos - pos;
    if (_animator) {
        _animator->SetSpeed(deltaTime <= 0 ? 0.0f : 1.0f);
        // Positive while sinking: going from 5 to 4.8 gives 0.2. It is distance per update, not
        // divided by deltaTime.
        _animator->SetFloat(AnimConst::TranslationUp(), _prevPos.y - pos.y);
    }
    _prevPos = pos;
    // Fires on every update spent in this state, not just on entering it.
    if (_animator && _animator->GetCurrentAnimatorStateInfo(0).nameHash == AnimConst::JumpStartTwoState())
        Hub::SetTrail.Fire();
}

void PlayerAnimator::OnTilt(float angle) {
    // NaN fails both comparisons below and would end up as a right turn.
    if (!_animator || std::isnan(angle)) return;
    // 0.05 counts as straight, 2 turns left and -2 turns right; each branch writes both flags, so
    // they are never both true.
    if (std::abs(angle) < kTurnThreshold) {
        _animator->SetBool(AnimConst::IsTurningLeft(), false);
        _animator->SetBool(AnimConst::IsTurningRight(), false);
    } else if (angle > 0) {
        _animator->SetBool(AnimConst::IsTurningLeft(), true);
        _animator->SetBool(AnimConst::IsTurningRight(), false);
    } else {
        _animator->SetBool(AnimConst::IsTurningLeft(), false);
        _animator->SetBool(AnimConst::IsTurningRight(), true);
    }
}

void PlayerAnimator::OnAttachmentComplete() {
    // Returns before the count is touched, so the first attachment uses up no skip.
    if (!_firstAttachmentHeard) {
        _firstAttachmentHeard = true;
        return;
    }
    if (_attachmentsToSkip > 0) {
        --_attachmentsToSkip;
        return;
    }
    // Checked only after the bookkeeping, so skips are counted even without an animator.
    if (!_animator) return;
    _animator->SetBool(AnimConst::HasJumped(), false);
    _animator->SetBool(AnimConst::HasCrashed(), false);
    _animator->SetTrigger(AnimConst::HasLanded());
}

}  // namespace Animations
