#include "player/Player.h"
#include "road/obstacle/GameOver.h"

#include <algorithm>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "core/pooling/PoolingExt.h"
#include "core/update/UpdateSystem.h"
#include "core/util/ComponentLookup.h"
#include "core/util/Masks.h"
#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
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

constexpr glm::vec3 kDown{0.0f, -1.0f, 0.0f};
constexpr float kSlowMoAfterJump = 0.2f;
constexpr float kSlowMoWithoutTarget = 0.15f;
constexpr float kTutorialNudge = 0.5f;             // forward move when the last hint shows
constexpr glm::vec3 kHitParticleOffset{0.0f, 0.0f, 0.3f};
constexpr uint32_t kFlightConstraints = engine::kFreezeRotationX | engine::kFreezeRotationZ;

engine::Clock& Clock() { return engine::Engine::Current().GetClock(); }
engine::PhysicsWorld& Physics() { return engine::Engine::Current().Physics(); }

// The scaled length of the current frame, also when asked from inside a
// physics step (where the clock answers the step length).
float FrameTime() {
    const engine::Clock& c = Clock();
    return c.InFixedStep() ? c.UnscaledDeltaTime() * c.TimeScale() : c.DeltaTime();
}

// A wait of `seconds` counted down by the frame time, the frame in which it
// starts included; it ends in the first frame in which nothing is left.
engine::Routine CountDown(float seconds) {
    float left = seconds - FrameTime();
    while (left > 0) {
        co_await engine::NextFrame{};
        left -= FrameTime();
    }
}

}  // namespace

Player::Player() { UseEngineCallbacks(kUpdate); }

// ---- published position -------------------------------------------------------------

void Player::SetCurrentPlayerPos(const glm::vec3& p) {
    s_CurrentPlayerPos = p;
    Cars::CarController::SetObserverPosition(p);
    Hub::PlayerPositionChanged.Fire(p);
}

void Player::PublishPosition() { SetCurrentPlayerPos(_transform->Position()); }

// ---- properties ------------------------------------------------------------------------

Cars::CarController* Player::JumpTarget() const { return _hasJumpTarget ? _jumpTarget.Get() : nullptr; }

void Player::SetJumpTarget(Cars::CarController* car) {
    Cars::CarController* old = JumpTarget();
    // The search sets the same car every frame; resetting and re-applying its
    // colour would give the same colour again.
    if (car && car == old && car->IsHighlighted()) return;
    if (old && old->IsHighlighted()) old->UnHighlight();
    _jumpTarget = car;
    _hasJumpTarget = car != nullptr;
    if (car && !car->IsHighlighted()) car->Highlight();
}

Cars::CarController* Player::CarController() const { return _hasCarController ? _carController.Get() : nullptr; }

void Player::SetCarController(Cars::CarController* car) {
    _carController = car;
    _hasCarController = car != nullptr;
}

void Player::SetHasDied(bool died) {
    _hasDied = died;
    if (died && _hasJumpTarget) SetJumpTarget(nullptr);
}

bool Player::IsAttaching() const {
    return _attachCoroutine && engine::Engine::Current().Routines().IsRunning(_attachCoroutine);
}

bool Player::TrailEnabled() const { return _trailRenderer && _trailRenderer->Enabled(); }
bool Player::RopeEnabled() const { return _lineRenderer && _lineRenderer->Enabled(); }
bool Player::HookShown() const {
    const engine::SceneObject* h = _hook.Get();
    return h && h->ActiveSelf();
}

void Player::SetTrail(bool on) {
    if (_trailRenderer) _trailRenderer->SetEnabled(on);
}
void Player::SetRope(bool on) {
    if (_lineRenderer) _lineRenderer->SetEnabled(on);
}
void Player::SetHook(bool shown) {
    if (engine::SceneObject* h = _hook.Get()) h->SetActive(shown);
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
    Hub::SlowMotionReset.Subscribe([this] { OnSlowMotionReset(); }).AddTo(*this);
    Hub::SetTrail.Subscribe([this] { SetTrail(true); }).AddTo(*this);
    PublishPosition();
}

void Player::OnEnable() { UpdateSystem::StartFixedUpdate(this); }

void Player::OnDisable() {
    UpdateSystem::StopFixedUpdate(this);
    // Disabling stops the routines before they reach their own clean-up.
    _attachCoroutine = {};
}

void Player::Commission() {
    _hasDied = false;
    // A run that ended before the body had stopped leaves no stop behind.
    _animRgbInterpolation = false;
    GenericPoolElement::Commission();
}

void Player::Decommission(bool bForce) {
    if (!IsCommissioned()) return;
    StopAllRoutines();
    _attachCoroutine = {};
    SetHook(false);
    DropAttachment();
    GenericPoolElement::Decommission(bForce);
}

// The pool takes the character off its car; an idle character in the pool
// must not answer InputUnTap with a jump off a car it no longer rides.
void Player::DropAttachment() {
    if (Cars::CarController* car = CarController(); car && AttachedToCar) car->SetHasPlayer(false);
    AttachedToCar = false;
    SetCarController(nullptr);
    SetJumpTarget(nullptr);
}

// ---- input -----------------------------------------------------------------------------

void Player::OnInputUnTap() {
    _tapHeld = false;
    SetRope(false);
    if (!_hasDied) DoJump(false);
}

void Player::OnInputTapAndHold() {
    if (!_hasDied) return;
    SetRope(false);
    SetTrail(false);
    SetHook(false);
}

// ---- per frame -------------------------------------------------------------------------

void Player::Update() {
    if (AttachedToCar && HoldAttach && !_tapHeld) DoJump(false);
    FindAndAttachToCar();
    UpdateSlowMotion();
    if (TrailEnabled() && AttachedToCar) {
        SetTrail(false);
        SetHook(false);
    }
    PublishPosition();
}

float Player::HeightAboveGround() const {
    const auto hit = Physics().Raycast(_transform->Position(), kDown, _groundRayLength, Utility::Masks::GroundMask);
    return hit ? hit->distance : _groundRayLength;
}

void Player::FindAndAttachToCar() {
    if (IsAttaching()) return;
    if (!AttachedToCar && !_hasDied) {
        if (HeightAboveGround() <= _minAttachDistanceFromGround) {
            SetJumpTarget(nullptr);
            Hub::HideHighlight.Fire();
            return;
        }
        GetTarget();
    }
    Cars::CarController* target = JumpTarget();
    if (!target) return;
    // The car just ridden stays the target until here; a used car never is one.
    if (target->AttachedPlayerPreviously) SetJumpTarget(nullptr);
    if (_tapHeld) {
        SetTrail(false);
        _slowMoTime = 0;
        Hub::HookShot.Fire();
        const engine::RoutineHandle h = StartRoutine(AttachToJumpTarget());
        _attachCoroutine = engine::Engine::Current().Routines().IsRunning(h) ? h : engine::RoutineHandle{};
    }
}

void Player::GetTarget() {
    const glm::vec3 pos = _transform->Position();
    glm::vec3 landing = pos + _testOffset;
    if (const auto hit = Physics().Raycast(landing, kDown, std::numeric_limits<float>::infinity(), _groundMask))
        landing = hit->point;
    _carCheckPos = landing;

    const glm::vec3 half{0.0f, _heightMaxDifference, 0.0f};
    _hits = Physics().OverlapCapsule(landing - half, landing + half, _radiusCircle, _buffer.data(), kBufferSize,
                                     _carLayer);
    if (_hits < 1) {
        SetJumpTarget(nullptr);
        PlayerProfile::SetHold(false);
        return;
    }

    Cars::CarController* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < _hits; ++i) {
        engine::Collider* col = _buffer[static_cast<size_t>(i)];
        Cars::CarController* car = Utility::ComponentLookup::GetPhysRef<Cars::CarController>(*col);
        if (!car || car->AttachedPlayerPreviously) continue;
        const glm::vec3 d = col->GetTransform().Position() - pos;
        const float distance = glm::dot(d, d);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = car;
        }
    }
    SetJumpTarget(best);
    if (!best) return;

    // Slow motion lets the character hang in the air while the player aims.
    if (PlayerProfile::SlowMotion() && _rigibody) _rigibody->SetConstraints(engine::kFreezePositionY);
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

void Player::UpdateSlowMotion() {
    if (!_hasJumpTarget) {
        Hub::SlowMotionReset.Fire();
        _slowMoTime = kSlowMoWithoutTarget;
    }
    if (Cars::CarController* target = JumpTarget(); target && !_tapHeld) {
        if (target->Position().z > s_PlayerSlowMoPos.z + kSlowMotionLead) {
            Hub::SetSlowMotion.Fire();
            _slowMoTime -= Clock().DeltaTime();
        }
    }
    if (_slowMoTime <= 0) {
        _slowMoTime = 0;
        Hub::SlowMotionReset.Fire();
    }
}

// ---- hook and attach -------------------------------------------------------------------

engine::Routine Player::AttachToJumpTarget() {
    Hub::AttachmentStarted.Fire();
    const double start = Clock().Time();
    float percentage = 0;
    bool success = false;
    _timerHookAnim = 0;
    SetHook(true);

    for (;;) {
        Cars::CarController* target = JumpTarget();
        if (!target || !target->IsCommissioned()) break;
        _timerHookAnim = std::min(_timerHookAnim + Clock().DeltaTime(), _lerpTime);
        const float t = _lerpTime > 0 ? _timerHookAnim / _lerpTime : 1.0f;
        const glm::vec3 from = _targetStart ? _targetStart->Position() : _transform->Position();
        if (engine::SceneObject* hook = _hook.Get())
            hook->GetTransform().SetPosition(glm::mix(from, target->Position(), std::clamp(t, 0.0f, 1.0f)) +
                                             _lerpOffset * LerpCurve.Evaluate(t));
        if (_timerHookAnim >= _lerpTime) {
            percentage = _currencyLerpDuration > 0
                             ? static_cast<float>((Clock().Time() - start) / _currencyLerpDuration)
                             : 1.0f;
            engine::Transform* point = target->PlayerAttachmentPoint();
            const glm::vec3 anchor = (point ? point->Position() : target->Position()) +
                                     glm::vec3(0.0f, _transform->LocalScale().y, 0.0f);
            _transform->SetPosition(glm::mix(_transform->Position(), anchor, std::clamp(percentage, 0.0f, 1.0f)));
        }
        if (percentage >= 1) {
            success = true;
            break;
        }
        co_await engine::NextFrame{};
        SetRope(true);
        m_RopePoints[0] = _targetStart ? _targetStart->Position() : _transform->Position();
        if (engine::SceneObject* hook = _hook.Get()) m_RopePoints[1] = hook->GetTransform().Position();
    }

    if (success) {
        Cars::CarController* target = JumpTarget();
        if (engine::SceneObject* trace = target->HookTrace()) trace->SetActive(false);
        ForceAttachTo(target);
    }
    SetHook(false);
    _attachCoroutine = {};
}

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
    SetRope(false);
    SetHook(false);
    Hub::SpawnHitACarParticle.Fire(_transform->Position() + kHitParticleOffset);
    PublishPosition();
}

// ---- jump ------------------------------------------------------------------------------

void Player::DoJump(bool forced) {
    if (!AttachedToCar) return;
    Cars::CarController* car = CarController();
    if (car) {
        car->SetHasPlayer(false);
        s_PlayerSlowMoPos = _transform->Position();
    }
    _jumpedFrom = car ? &car->GetTransform() : nullptr;
    _transform->SetParent(nullptr, true);
    _transform->SetLocalScale(glm::vec3(1.0f));
    _transform->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    _slowMoTime = kSlowMoAfterJump;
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
    if (_animRgbInterpolation) {
        StopBody(deltaTime);
    } else {
        // Once per step, not scaled by the step length: the fall's feel is tuned per step.
        if (!AttachedToCar && _rigibody)
            _rigibody->SetVelocity(_rigibody->Velocity() + glm::vec3(0.0f, -_extraGravityForce, 0.0f));
        if (!_tapHeld) SetHook(false);
    }
    glm::vec3 p = _transform->Position();
    if (p.y < kMinHeight) {
        p.y = kMinHeight;
        _transform->SetPosition(p);
        // Held at the floor, the body stops falling: its downward speed would
        // otherwise grow every step and carry it through the ground unseen.
        if (_rigibody && !_rigibody->IsKinematic() && _rigibody->Velocity().y < 0) {
            glm::vec3 v = _rigibody->Velocity();
            v.y = 0;
            _rigibody->SetVelocity(v);
        }
        if (IsFree()) ReportFloorContact(p, kFloorStepsBeforeContact);
    } else if (IsFree() && IsAtRest()) {
        // Come to rest free above the road (on the roof of a car it is not
        // attached to, say): nothing would ever move it on again.
        ReportFloorContact(p, kRestStepsBeforeContact);
    } else {
        _stepsOnFloor = 0;
    }
}

// In the air or on something, on no car, its run not yet ending.
bool Player::IsFree() const {
    return !AttachedToCar && !_hasDied && !_animRgbInterpolation && _rigibody && !_rigibody->IsKinematic() &&
           !Obstacle::GameOver::RunEnding();
}

bool Player::IsAtRest() const {
    const glm::vec3 v = _rigibody->Velocity();
    return glm::dot(v, v) < kRestSpeed * kRestSpeed;
}

// A free character that the height floor keeps holding up is on the road. The
// ground reports that contact itself; should the physics miss it (a body that
// went through the ground between two steps), the run would never end, so
// after a short while the ground below is told here. A character stranded at
// rest above the road ends its run the same way, after a longer while.
void Player::ReportFloorContact(const glm::vec3& p, int steps) {
    if (++_stepsOnFloor < steps) return;
    _stepsOnFloor = 0;
    const auto hit = Physics().Raycast(p + glm::vec3(0.0f, kFloorProbeHeight, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f),
                                       kFloorProbeHeight * 2.0f, _groundMask);
    if (!hit || !hit->collider) return;
    if (auto* ground = hit->collider->GetSceneObject().GetComponent<Obstacle::GameOver>()) ground->ReportPlayerContact();
}

void Player::StopBody(float deltaTime) {
    if (deltaTime <= 0) {
        _rgbInterpolationStart += deltaTime;
        return;
    }
    const float t = _rigidbodyAnimStopDuration > 0
                        ? static_cast<float>((Clock().Time() - _rgbInterpolationStart) / _rigidbodyAnimStopDuration)
                        : 1.0f;
    if (_rigibody) _rigibody->SetVelocity(glm::mix(_initialStopVelocity, glm::vec3(0.0f), std::clamp(t, 0.0f, 1.0f)));
    if (t >= 1) {
        if (_rigibody) _rigibody->SetIsKinematic(true);
        _animRgbInterpolation = false;
    }
}

// ---- fall and end of run -------------------------------------------------------------------

void Player::OnPlayerHitGround() {
    _holdCounter = 0;
    if (!_tapHeld) {
        SetRope(false);
        SetTrail(false);
        SetHook(false);
    }
    SetHasDied(true);
    _initialStopVelocity = _rigibody ? _rigibody->Velocity() : glm::vec3(0.0f);
    _animRgbInterpolation = true;
    _rgbInterpolationStart = Clock().Time();
    // Only the character on the road has clouds to raise; idle pool members hear the signal too.
    if (IsActiveAndEnabled()) StartRoutine(ParticleCloudVFX());
}

engine::Routine Player::ParticleCloudVFX() {
    Hub::SpawnCloudParticle.Fire(_transform->Position());
    co_await CountDown(_cloudTime);
    Hub::SpawnCloudParticle.Fire(_transform->Position());
    co_await CountDown(_secondCloudTime);
    Hub::SpawnCloudParticle.Fire(_transform->Position());
    Hub::SpawnCloudParticle.Fire(_transform->Position());
    co_await CountDown(_fourthCloudTime);
}

void Player::OnGameOverMarkDead() {
    SetHasDied(true);
    SetJumpTarget(nullptr);
}

void Player::OnGameOverReturn() {
    flag = true;
    if (IsCommissioned()) Decommission(false);
}

void Player::OnSlowMotionReset() {
    if (!_rigibody) return;
    _rigibody->SetConstraints(engine::kConstraintsNone);
    _rigibody->SetConstraints(kFlightConstraints);
}

}  // namespace PlayerControl
