#include "player/Player.h"

#include <glm/gtc/quaternion.hpp>

#include "core/update/UpdateSystem.h"
#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "flow/Hub.h"
#include "player/CarController.h"
#include "flow/JumpOutData.h"
#include "progression/PlayerProfile.h"

namespace PlayerControl {

using GM::Hub;
using Profile::PlayerProfile;
using UpdateSys::UpdateSystem;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<Player>("Player")
                     // "Force"
                     .Field("_jumpPowerY", &Player::_jumpPowerY)
                     .Field("_jumpPowerZ", &Player::_jumpPowerZ)
                     .Field("_extraGravityForce", &Player::_extraGravityForce)
                     .Field("_speedCarWithPlayer", &Player::_speedCarWithPlayer)
                     // "Jump / Car Detection"
                     .Field("_carLayer", &Player::_carLayer)
                     .Field("_groundMask", &Player::_groundMask)
                     .Field("_currencyLerpDuration", &Player::_currencyLerpDuration)
                     .Field("_radiusCircle", &Player::_radiusCircle)
                     .Field("_heightMaxDifference", &Player::_heightMaxDifference)
                     .Field("_testOffset", &Player::_testOffset)
                     .Field("_groundRayLength", &Player::_groundRayLength)
                     .Field("_minAttachDistanceFromGround", &Player::_minAttachDistanceFromGround)
                     .Field("_rigidbodyAnimStopDuration", &Player::_rigidbodyAnimStopDuration)
                     // "Particle Cloud Timing"
                     .Field("_cloudTime", &Player::_cloudTime)
                     .Field("_secondCloudTime", &Player::_secondCloudTime)
                     .Field("_fourthCloudTime", &Player::_fourthCloudTime)
                     // "Components"
                     .Field("_mainCollider", &Player::_mainCollider)
                     .Field("_transform", &Player::_transform)
                     .Field("_rigibody", &Player::_rigibody)
                     .Field("_trailRenderer", &Player::_trailRenderer)
                     .Field("_lineRenderer", &Player::_lineRenderer)
                     // "Hook"
                     .Field("_hook", &Player::_hook)
                     .Field("LerpCurve", &Player::LerpCurve)
                     .Field("_lerpOffset", &Player::_lerpOffset)
                     .Field("_lerpTime", &Player::_lerpTime)
                     .Field("_targetStart", &Player::_targetStart));

namespace {

constexpr float kTutorialNudge = 0.5f;  // forward move when the last hint shows
constexpr glm::vec3 kHitParticleOffset{0.0f, 0.0f, 0.3f};

}  // namespace

Player::Player() { UseEngineCallbacks(kUpdate); }

// The character's position is published here and nowhere else: the cars'
// activity radius, the road generator, the camera and the spawn point's
// markers all follow PlayerPositionChanged.
void Player::PublishPosition() {
    const glm::vec3 p = _transform->Position();
    Cars::CarController::SetObserverPosition(p);
    Hub::PlayerPositionChanged.Fire(p);
}

// ---- properties ------------------------------------------------------------------------

Cars::CarController* Player::JumpTarget() const { return _targeting.Target(); }

Cars::CarController* Player::CarController() const { return _hasCarController ? _carController.Get() : nullptr; }

void Player::SetCarController(Cars::CarController* car) {
    _carController = car;
    _hasCarController = car != nullptr;
}

void Player::SetHasDied(bool died) {
    _hasDied = died;
    if (died && _targeting.HasTarget()) _targeting.SetTarget(nullptr);
}

// ---- life cycle ------------------------------------------------------------------------

void Player::Awake() {
    if (!_transform) _transform = &GetTransform();
    if (!_rigibody) _rigibody = GetSceneObject().GetComponent<engine::Rigidbody>();

    Hub::GameOver.Subscribe([this] { OnGameOverMarkDead(); }).AddTo(*this);
    Hub::PlayerHitGround.Subscribe([this] { OnPlayerHitGround(); }).AddTo(*this);
    Hub::InputUnTap.Subscribe([this] { OnInputUnTap(); }).AddTo(*this);
    Hub::InputTap.Subscribe([this] { _tapHeld = true; }).AddTo(*this);
    Hub::InputTapAndHold.Subscribe([this] { OnInputTapAndHold(); }).AddTo(*this);
    Hub::JoystickInputs.Subscribe([this](glm::vec2 dir) { _inputDir = dir; }).AddTo(*this);
    Hub::GameOver.Subscribe([this] { OnGameOverReturn(); }).AddTo(*this);
    Hub::SlowMotionReset.Subscribe([this] { _slowMotion.Release(); }).AddTo(*this);
    Hub::SetTrail.Subscribe([this] { _visuals.SetTrail(true); }).AddTo(*this);
    PublishPosition();
}

void Player::OnEnable() { UpdateSystem::StartFixedUpdate(this); }

void Player::OnDisable() {
    UpdateSystem::StopFixedUpdate(this);
    // Disabling stops the routines before they reach their own clean-up.
    _hookAttach.Forget();
}

void Player::Commission() {
    _hasDied = false;
    // A run that ended before the body had stopped leaves no stop behind.
    _groundStop.Cancel();
    GenericPoolElement::Commission();
}

void Player::Decommission(bool bForce) {
    if (!IsCommissioned()) return;
    StopAllRoutines();
    _hookAttach.Forget();
    _visuals.SetHook(false);
    DropAttachment();
    GenericPoolElement::Decommission(bForce);
}

// The pool takes the character off its car; an idle character in the pool
// must not answer InputUnTap with a jump off a car it no longer rides.
void Player::DropAttachment() {
    if (Cars::CarController* car = CarController(); car && AttachedToCar) car->SetHasPlayer(false);
    AttachedToCar = false;
    SetCarController(nullptr);
    _targeting.SetTarget(nullptr);
}

// ---- input -----------------------------------------------------------------------------

void Player::OnInputUnTap() {
    _tapHeld = false;
    _visuals.SetRope(false);
    DoJump(false);
}

void Player::OnInputTapAndHold() {
    if (_hasDied) _visuals.HideAll();
}

// ---- per frame -------------------------------------------------------------------------

void Player::Update() {
    // A touch let go while the hook was pulling is noticed here, once the
    // character is on the new car; the spawn car waits for a real release.
    if (HoldAttach) DoJump(false);
    FindAndAttachToCar();
    _slowMotion.Update();
    if (_visuals.TrailEnabled() && AttachedToCar) {
        _visuals.SetTrail(false);
        _visuals.SetHook(false);
    }
    PublishPosition();
}

void Player::FindAndAttachToCar() {
    if (_hookAttach.IsAttaching()) return;
    if (!AttachedToCar && !_hasDied) {
        if (_targeting.HeightAboveGround() <= _minAttachDistanceFromGround) {
            _targeting.SetTarget(nullptr);
            Hub::HideHighlight.Fire();
            return;
        }
        GetTarget();
    }
    Cars::CarController* target = JumpTarget();
    if (!target) return;
    // The car just ridden stays the target until here; a used car never is one.
    if (target->AttachedPlayerPreviously) _targeting.SetTarget(nullptr);
    if (_tapHeld) {
        _visuals.SetTrail(false);
        _slowMotion.EndOnNextFrame();
        _hookAttach.Shoot();
    }
}

// The search, then what finding a target does to the character: it hangs in
// slowed time, the tutorial's last hint, and up to three hold hints per fall.
void Player::GetTarget() {
    Cars::CarController* best = _targeting.Search();
    if (_targeting.Hits() < 1) {
        PlayerProfile::SetHold(false);
        return;
    }
    if (!best) return;

    _slowMotion.Hang();
    if (!PlayerProfile::IsTutorialDone() && flag) {
        Hub::LastStep.Fire();
        if (_rigibody) _rigibody->SetIsKinematic(true);
        _transform->SetPosition(_transform->Position() + glm::vec3(0.0f, 0.0f, kTutorialNudge));
        flag = false;
    }
    if (PlayerProfile::IsTutorialDone() && _holdCounter < 3 && !PlayerProfile::Hold()) {
        PlayerProfile::SetHold(true);
        ++_holdCounter;
    }
}

// ---- attach and jump -------------------------------------------------------------------

void Player::ForceAttachTo(Cars::CarController* cc) {
    if (!cc) return;
    SetCarController(cc);
    engine::Transform* point = cc->PlayerAttachmentPoint();
    if (!point) point = &cc->GetTransform();
    _transform->SetParent(point, true);
    _transform->SetPositionAndRotation(point->Position() + glm::vec3(0.0f, 0.5f * _transform->LocalScale().y, 0.0f),
                                       point->Rotation());
    AttachedToCar = true;
    if (_rigibody) {
        _rigibody->SetVelocity(glm::vec3(0.0f));
        _rigibody->SetIsKinematic(true);
    }
    cc->AttachPlayer(this);
    Hub::AttachmentComplete.Fire(cc->CarData());
    HoldAttach = true;
    _visuals.SetRope(false);
    _visuals.SetHook(false);
    Hub::SpawnHitACarParticle.Fire(_transform->Position() + kHitParticleOffset);
    PublishPosition();
}

void Player::DoJump(bool forced) {
    const bool canJump = AttachedToCar && (forced || (!_hasDied && !_tapHeld));
    if (canJump) Jump(forced);
    // After a crash the game forgets the touch: holding on needs a new one.
    if (forced) _tapHeld = false;
}

void Player::Jump(bool forced) {
    Cars::CarController* car = CarController();
    if (car) {
        car->SetHasPlayer(false);
        _slowMotion.MarkJumpPoint(_transform->Position());
    }
    _jumpedFrom = car ? &car->GetTransform() : nullptr;
    _transform->SetParent(nullptr, true);
    _transform->SetLocalScale(glm::vec3(1.0f));
    _transform->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    _slowMotion.Refill();
    if (car) car->DoPlayerJumped(_mainCollider);
    const float carSpeed = car ? car->CarSpeed() : 0.0f;
    if (_rigibody) {
        _rigibody->SetIsKinematic(false);
        _rigibody->AddForce(glm::vec3(0.0f, _jumpPowerY, _jumpPowerZ + carSpeed), engine::ForceMode::Impulse);
    }
    JumpOutData data;
    data.JumpedFrom = car ? car->Position() : _transform->Position();
    data.Player = this;
    data.AreaSize = _radiusCircle;
    data.ForcedPushAway = forced;
    Hub::PlayerJumped.Fire(data);
    AttachedToCar = false;
    SetCarController(nullptr);
}

// ---- physics step ----------------------------------------------------------------------

void Player::OnSystemFixedUpdate(float deltaTime) {
    if (_groundStop.IsStopping()) {
        _groundStop.Step(deltaTime);
    } else {
        // Once per step, not scaled by the step length: the fall's feel is tuned per step.
        if (!AttachedToCar && _rigibody)
            _rigibody->SetVelocity(_rigibody->Velocity() + glm::vec3(0.0f, -_extraGravityForce, 0.0f));
        if (!_tapHeld) _visuals.SetHook(false);
    }
    _fallGuard.Step();
}

// ---- fall and end of run -------------------------------------------------------------------

void Player::OnPlayerHitGround() {
    _holdCounter = 0;
    if (!_tapHeld) _visuals.HideAll();
    SetHasDied(true);
    _groundStop.Begin();
}

void Player::OnGameOverMarkDead() {
    SetHasDied(true);
    _targeting.SetTarget(nullptr);
}

void Player::OnGameOverReturn() {
    flag = true;
    if (IsCommissioned()) Decommission(false);
}

}  // namespace PlayerControl
