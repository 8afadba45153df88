/*
 * Turns hub signals into boolean parameters of one Animator. Awake finds the animator and
 * subscribes; after that only signals change the parameters, with no per-frame work. ClearStates
 * is the common reset, used by ResetAnimation and by a completed attachment.
 */
#include "player/PlayerAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "flow/Hub.h"
#include "player/AnimKey.h"

namespace Animations {

using GM::Hub;
using RuntimeConst::AnimKey;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<PlayerAnimation>("PlayerAnimation")
                     .Field("_animator", &PlayerAnimation::_animator));

void PlayerAnimation::Awake() {
    // The lookup may find nothing, so each handler checks the pointer before using it.
    if (!_animator) _animator = GetSceneObject().GetComponent<engine::Animator>();
    Hub::PlayerJumped.Subscribe([this](const PlayerControl::JumpOutData&) {
        if (!_animator) return;
        _animator->SetBool(AnimKey::Idle(), false);
        _animator->SetBool(AnimKey::IsFly(), true);
    }).AddTo(*this);
    Hub::ResetAnimation.Subscribe([this] { ClearStates(); }).AddTo(*this);
    Hub::AttachmentComplete.Subscribe([this](const Data::CarData*) {
        // Clearing first drops the flying and death flags, so Idle is the only one of the five
        // left true.
        ClearStates();
        if (_animator) _animator->SetBool(AnimKey::Idle(), true);
    }).AddTo(*this);
    Hub::PlayerHitGround.Subscribe([this] {
        if (!_animator) return;
        // Both phases are raised in the same call; they stay set until ClearStates runs.
        _animator->SetBool(AnimKey::SecondPhaseDied(), true);
        _animator->SetBool(AnimKey::ThirdPhaseDied(), true);
    }).AddTo(*this);
}

void PlayerAnimation::ClearStates() {
    if (!_animator) return;
    _animator->SetBool(AnimKey::Idle(), false);
    _animator->SetBool(AnimKey::IsFly(), false);
    _animator->SetBool(AnimKey::FirstPhaseDied(), false);
    _animator->SetBool(AnimKey::SecondPhaseDied(), false);
    _animator->SetBool(AnimKey::ThirdPhaseDied(), false);
}

}  // namespace Animations
