#include "player/CarController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/pooling/PoolingExt.h"
#include "core/update/UpdateSystem.h"
#include "core/util/ComponentLookup.h"
#include "core/util/MaterialBlockLookup.h"
#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/random/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "flow/Hub.h"
#include "player/CarConductData.h"
#include "player/CarData.h"
#include "player/CrashTrigger.h"
#include "player/Player.h"
#include "player/ShaderConst.h"
#include "player/StealProgressBar.h"
#include "player/TrafficCrashLog.h"
#include "progression/PlayerProfile.h"
#include "road/LaneHolder.h"
#include "road/obstacle/GenericObstacle.h"

namespace Cars {

using GM::Hub;
using Profile::PlayerProfile;
using UpdateSys::UpdateSystem;

LR_REGISTER_TYPE(engine::TypeRegistry::Component<CarController>("CarController")
                     .Field("_carData", &CarController::_carData)
                     .Field("_carConductData", &CarController::_carConductData)
                     .Field("_cc", &CarController::_cc)
                     .Field("_crashTrigger", &CarController::_crashTrigger)
                     .Field("_playerAttachmentPoint", &CarController::_playerAttachmentPoint)
                     .Field("_colliders", &CarController::_colliders)
                     .Field("_highlightRenderers", &CarController::_highlightRenderers)
                     .Field("_skidmarks", &CarController::_skidmarks)
                     .Field("_warning", &CarController::_warning)
                     .Field("_newCarLabel", &CarController::_newCarLabel)
                     .Field("_newCarInGalleryLabel", &CarController::_newCarInGalleryLabel)
                     .Field("_hookTrace", &CarController::_hookTrace)
                     .Field("_stealCarProgressBar", &CarController::_stealCarProgressBar)
                     .Field("_forwardDetectionDistance", &CarController::_forwardDetectionDistance)
                     .Field("_forwardMinDistance", &CarController::_forwardMinDistance)
                     .Field("_slowdownSpeed", &CarController::_slowdownSpeed)
                     .Field("_playerMoveDirectionChangeSpeed", &CarController::_playerMoveDirectionChangeSpeed)
                     .Field("_aiMoveDirectionChangeSpeed", &CarController::_aiMoveDirectionChangeSpeed)
                     .Field("_cornerSpeedPenalty", &CarController::_cornerSpeedPenalty)
                     .Field("m_MinManeuveringRetryTime", &CarController::m_MinManeuveringRetryTime)
                     .Field("_slowdownFactor", &CarController::_slowdownFactor));

namespace {

constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kBoundsGrowth = 1.15f;
constexpr float kBaseFixedStep = 0.02f;
// The warning sign shows when this much of the countdown is left.
constexpr float kWarningSignLead = 2.0f;
// Seconds between the end of the steal's wait and the unlock.
constexpr float kStealDoneDelay = 0.2f;
// The bar's frame updates end once its countdown is this far below 0.
constexpr float kStealBarEnd = -1.0f;
// The bar's tilt toward the camera, in degrees about x and y.
constexpr float kStealBarTiltX = 45.0f;
constexpr float kStealBarTiltY = -5.0f;
// The conduct's easings: delay in seconds, target speed and rate.
constexpr float kAccelerateDelay = 6.0f;
constexpr float kAccelerateTarget = 15.0f;
constexpr float kAccelerateRate = 0.2f;
constexpr float kBrakingDelay = 10.0f;

// Degrees between two rotations; 0 when they are (nearly) the same.
float Angle(const glm::quat& a, const glm::quat& b) {
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : glm::degrees(std::acos(d) * 2.0f);
}

// Turns `from` toward `to` by at most maxDegrees (spherical interpolation);
// gives `to` when the angle between them is 0.
glm::quat RotateTowardsQ(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return glm::normalize(glm::slerp(from, to, std::min(1.0f, maxDegrees / angle)));
}

// The rotation whose forward (+Z) is `dir` and whose up is as close to the
// world up as possible.
glm::quat LookRotation(const glm::vec3& dir) { return glm::quatLookAtLH(glm::normalize(dir), kUp); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// Degrees between two vectors; 0 when either is (nearly) zero.
float VectorAngle(const glm::vec3& a, const glm::vec3& b) {
    const float la = glm::dot(a, a), lb = glm::dot(b, b);
    if (la < 1e-15f || lb < 1e-15f) return 0.0f;
    const float c = std::clamp(glm::dot(a, b) / std::sqrt(la * lb), -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

engine::Clock& Clock() { return engine::Engine::Current().GetClock(); }

// Below this forward speed (units per second along the road) a car keeps
// its heading. A car that stops a little beside the x it steers for is left
// with a move vector that is mostly sideways; turning toward it would swing
// the stopped car across its lane, and its crash trigger into the next one.
// The speed is taken along the road, not along the car's heading, so that a
// car already turned does not count its sideways drift as going forward.
constexpr float kMinSteeringForwardSpeed = 2.5f;

// Whether a car turns toward the horizontal move vector `flat`: only while
// it moves along the road fast enough.
bool SteersTowardMove(const glm::vec3& flat) { return flat.z > kMinSteeringForwardSpeed; }

}  // namespace

const glm::quat& CarController::LeftAngle() {
    static const glm::quat q = glm::angleAxis(glm::radians(-30.0f), kUp);
    return q;
}

const glm::quat& CarController::RightAngle() {
    static const glm::quat q = glm::angleAxis(glm::radians(30.0f), kUp);
    return q;
}

// ---- set-up -----------------------------------------------------------------

void CarController::Awake() {
    // 1. The crash trigger reports contacts; its object is active only while the car is in use.
    if (_crashTrigger) {
        _crashTrigger->OnEnter.Subscribe([this](engine::Collider* col) { PerformCrash(col); }).AddTo(*this);
        _crashTrigger->GetSceneObject().SetActive(false);
    }
    // 2. Game-wide signals; the subscriptions end with the car, not with its return to the pool.
    Hub::SetSlowMotion.Subscribe([this] { OnSetSlowMotion(); }).AddTo(*this);
    Hub::SlowMotionReset.Subscribe([this] { OnSlowMotionReset(); }).AddTo(*this);
    Hub::InputUnTap.Subscribe([this] { OnInputUnTap(); }).AddTo(*this);
    Hub::CarUnlocked.Subscribe([this](const std::string&) { OnCarUnlocked(); }).AddTo(*this);
    Hub::LevelCleanUp.Subscribe([this] { OnLevelCleanUp(); }).AddTo(*this);
    // 3. The skid trails under _skidmarks.
    if (engine::SceneObject* skid = _skidmarks.Get()) skid->GetComponentsInChildren(m_SkidRenderers, true);
    // 4. Bounds (once per instance) and the lane holder.
    ComputeBounds();
    m_LaneHolder = GetSceneObject().GetComponent<Levels::LaneHolder>();
    // A template that leaves _cc empty gets the mover on the root, as the
    // lane holder finds its links.
    if (!_cc) _cc = GetSceneObject().GetComponent<engine::CharacterMover>();
    // 5. What the first highlight and the first rider would allocate, made now.
    Utility::MaterialBlockLookup::Prepare(_highlightRenderers);
    if (_playerAttachmentPoint) _playerAttachmentPoint->ReserveChildren(_playerAttachmentPoint->ChildCount() + 1);

    if (_cc && &_cc->GetSceneObject() != &GetSceneObject())
        engine::Log::Warning(LogPrefix() +
                             "_cc is not on the car's root: its moves would not move the car (see content/cars/README.md)");
}

void CarController::ComputeBounds() {
    // From a zero box at the world origin: each mesh collider's world box is
    // enclosed, then the box grows by 1.15 about its centre (so n mesh
    // colliders enlarge it n times). Fits the body only when the car is
    // created at the origin, where its pool creates it.
    Levels::Bounds b(glm::vec3(0.0f), glm::vec3(0.0f));
    for (engine::Collider* c : _colliders) {
        auto* mesh = dynamic_cast<engine::MeshCollider*>(c);
        if (!mesh) continue;
        b.Encapsulate(mesh->bounds());
        b.SetSize(b.Size() * kBoundsGrowth);
    }
    m_CarBounds = b;
    m_CarBoundsOffset = b.center - Position();
}

// ---- road-world queries ------------------------------------------------------------

glm::vec3 CarController::Position() const { return GetTransform().Position(); }

Levels::Bounds CarController::CarBounds() const {
    Levels::Bounds b = m_CarBounds;
    b.center = Position() + m_CarBoundsOffset;
    return b;
}

Levels::RoadLane* CarController::Lane() const { return m_LaneHolder ? m_LaneHolder->Lane() : nullptr; }

// ---- pool life cycle -------------------------------------------------------------

void CarController::Init(Levels::RoadLane* lane) {
    if (lane && m_LaneHolder) m_LaneHolder->GrabLane(lane, true);
    if (_cc) _cc->SetEnabled(true);
    if (_carData) _carSpeed = engine::Random::Range(_carData->SpeedMin(), _carData->SpeedMax());
    SetActiveSafe(_newCarLabel, _carData && !_carData->IsUnlocked());
    SetActiveSafe(_newCarInGalleryLabel, false);
    ResetColor();
    UpdateSystem::StartFixedUpdate(this);
    UpdateSystem::StartLateUpdate(this);
    if (_crashTrigger) _crashTrigger->GetSceneObject().SetActive(true);
    m_ManeuveringDelay = engine::Random::Range(m_MinManeuveringRetryTime, 2.0f * m_MinManeuveringRetryTime);
    ResetMotion();
}

// A car reused from its pool would otherwise carry the motion of its last
// life (a lane change, the player's swerve, a turn) into the spot it is
// spawned at, and drift into the next lane while its move vector settles.
// It starts as a new car does: at rest, along its spawn heading, without roll.
void CarController::ResetMotion() {
    _rotation = GetTransform().Rotation();
    _tiltRot = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    _tiltRotAngle = 0;
    _prevX = Position().x;
    _moveDirection = glm::vec3(0.0f);
    _desiredDirection = glm::vec3(0.0f);
    m_ManeuverLength = 0;
}

void CarController::Commission() {
    m_AccelerateDelay = 0;
    m_BrakingDelay = 0;
    GetTransform().SetLocalScale({1, 1, 1});
    GetSceneObject().SetActive(true);
    if (m_LaneHolder) m_LaneHolder->DoReset();
}

void CarController::Decommission(bool bForce) {
    if (!IsCommissioned()) return;
    AttachedPlayerPreviously = false;
    _attachedPlayer = nullptr;
    UnHighlight();
    SetActiveSafe(_warning, false);
    SetActiveSafe(_skidmarks, false);
    ClearSkidTrails();
    SetActiveSafe(_hookTrace, false);
    GetSceneObject().SetActive(false);
    if (m_LaneHolder) {
        if (bForce) m_LaneHolder->DoReset();
        else m_LaneHolder->DoUnlink();
    }
    Pooling::PoolingExt::ReturnToPool(*this);
}

void CarController::OnDisable() {
    UpdateSystem::StopFixedUpdate(this);
    UpdateSystem::StopUpdate(this);
    UpdateSystem::StopLateUpdate(this);
    if (_crashTrigger && !GetSceneObject().IsDestroying()) _crashTrigger->GetSceneObject().SetActive(false);
}

void CarController::OnDestroy() { Pooling::PoolingExt::RemoveFromPool(*this); }

// ---- per step ---------------------------------------------------------------------

void CarController::OnSystemFixedUpdate(float deltaTime) {
    m_InstantSpeed = 0;
    if (deltaTime <= 0 || !IsCommissioned()) return;
    const glm::vec3 d = s_ObserverPosition - Position();
    if (glm::dot(d, d) > ActivityRadiusSqr) return;
    UpdateStealBarFill();
    CarControl(deltaTime);
    glm::vec3 p = Position();
    if (p.y < MinHeight) {
        p.y = MinHeight;
        GetTransform().SetPosition(p);
    }
}

// Registered only from the start of a steal until the bar's countdown has
// run a second past its end.
void CarController::OnSystemUpdate(float deltaTime) {
    _fillStartTimer -= deltaTime;
    if (_stealCarProgressBar) {
        // The Euler angles are built from the rotations' quaternion
        // components, not from their angles: the bar keeps a nearly constant
        // tilt of about 45 degrees about x and -5 about y.
        engine::Transform& bar = _stealCarProgressBar->GetTransform();
        const glm::quat b = bar.Rotation();
        const glm::quat car = GetTransform().Rotation();
        bar.SetEulerAngles({b.x + kStealBarTiltX, b.y + car.y + kStealBarTiltY, b.z});
    }
    if (_fillStartTimer <= kStealBarEnd) UpdateSystem::StopUpdate(this);
}

void CarController::OnSystemLateUpdate(float) { m_AICheckDone = false; }

void CarController::CarControl(float dt) {
    // 1. The desired vector.
    if (_hasPlayer) {
        DoPlayerSteering(dt);
    } else {
        DoAILogic(dt);
        if (m_LaneHolder) m_LaneHolder->OnSystemFixedUpdate(dt);
    }
    // 2. Move toward it as whole 3-vectors by at most s per step (not scaled by dt).
    const float s = _hasPlayer ? _playerMoveDirectionChangeSpeed : _aiMoveDirectionChangeSpeed;
    const glm::vec3 diff = _desiredDirection - _moveDirection;
    const float len = glm::length(diff);
    if (len == 0.0f || (s >= 0 && len <= s)) _moveDirection = _desiredDirection;
    else _moveDirection += diff * (s / len);
    // 3. Gravity.
    _moveDirection.y = GravityForce;
    // 4. While IsSkidding the skid curve bends the move vector (it comes with
    //    the car's animation and game feel).
    // 5. The capsule move.
    if (GetSceneObject().ActiveInHierarchy()) {
        const glm::vec3 step = _moveDirection * dt;
        if (_cc) _cc->Move(step);
        else GetTransform().SetPosition(Position() + step);  // a code-built car without a capsule
        m_InstantSpeed = glm::length(_moveDirection);
    }
    // 6. Steering and tilt.
    RotateTowards();
}

void CarController::DoAILogic(float dt) {
    if (Clock().TimeScale() < 1.0f) return;  // frozen during slow motion
    if (m_AICheckDone) return;              // once per rendered frame
    m_AICheckDone = true;

    _desiredDirection = glm::vec3(0.0f);
    Levels::LaneHolder* holder = m_LaneHolder;
    if (!holder) {
        _desiredDirection.z = _carSpeed;
        return;
    }
    m_NxtMaxSpd = holder->GetNextMaxSpeed();
    const float extra = m_CarBounds.Size().z * (m_NxtMaxSpd > 0 ? 1.0f : 2.0f);
    const float detect = _forwardDetectionDistance + extra;
    const float minDist = _forwardMinDistance + extra;

    const float dist = holder->GetDistanceToNext();
    m_DistanceDelta = dist - m_DistanceToNext;
    m_DistanceToNext = dist;
    m_NxtSpd = holder->GetNextSpeed();

    m_CloseWarning = dist <= detect;
    m_CloseDanger = dist <= minDist || holder->GetDeadEndDistance() <= detect;

    const float carX = Position().x;
    // 7. Free road: nothing close, or close but not closing in.
    if (!((m_CloseWarning && m_DistanceDelta < 0) || m_CloseDanger)) {
        _desiredDirection.x = holder->XPosition() - carX;
        _desiredDirection.z = m_CloseWarning ? m_NxtMaxSpd : _carSpeed;
        return;
    }
    // 8. Blocked: try a lane change, left before right.
    if (m_ManeuveringDelay > 0) m_ManeuveringDelay -= dt;
    if (m_ManeuveringDelay <= 0 && m_NxtMaxSpd < _carSpeed) {
        m_ManeuveringDelay = engine::Random::Range(m_MinManeuveringRetryTime, 2.0f * m_MinManeuveringRetryTime);
        const glm::quat* turn = nullptr;
        if (holder->OnLane() && !holder->IsNextManeuvering()) {
            if (holder->LeftLaneFree()) {
                holder->GrabLeftLane();
                turn = &LeftAngle();
            } else if (holder->RightLaneFree()) {
                holder->GrabRightLane();
                turn = &RightAngle();
            }
        }
        if (turn) {
            _desiredDirection = (*turn * kForward) * (_carSpeed - _cornerSpeedPenalty);
            _desiredDirection.x = holder->XPosition() - carX;
            m_ManeuverLength = std::fabs(_desiredDirection.x);
            return;
        }
    }
    // 9. Queue, stop, or slow down in the middle of a lane change.
    _desiredDirection.x = holder->XPosition() - carX;
    if (m_NxtSpd > 0 && !m_CloseDanger) {
        _desiredDirection.z = _slowdownSpeed;
    } else if (holder->OnLane() || m_ManeuverLength <= 0) {
        _desiredDirection.z = 0;
    } else {
        const float t = std::clamp((m_ManeuveringDelay - std::fabs(_desiredDirection.x)) / m_ManeuverLength, 0.0f, 1.0f);
        _desiredDirection.z = m_ManeuverLength * 0.5f > t
                                  ? _carSpeed * 0.25f
                                  : std::clamp(_carSpeed * t + _carSpeed * 0.2f, 0.0f, _carSpeed);
    }
}

// The player's car ignores its lane: no traffic driver, no lane-holder update.
void CarController::ComputePlayerDesired() {
    float horizontal = m_PlayerHorizontalInput;
    float multiplier = m_PlayerSpeedMultiplier;
    if (const PlayerControl::Player* player = _attachedPlayer.Get()) {
        horizontal = player->HorizontalInput();
        multiplier = player->SpeedCarWithPlayer();
    }
    _desiredDirection = glm::vec3(horizontal * _carSpeed, 0.0f, _carSpeed * multiplier);
}

void CarController::DoPlayerSteering(float dt) {
    ComputePlayerDesired();
    DoObstacleLogic(dt);
    PlayerProfile::SetHold(false);
}

void CarController::RotateTowards() {
    const float r = _carData ? (_hasPlayer ? _carData->PlayerSteeringSpeed() : _carData->SteeringSpeed()) : 5.0f;
    ComputeTilt();
    const glm::vec3 flat(_moveDirection.x, 0.0f, _moveDirection.z);
    if (flat.x * flat.x + flat.z * flat.z > 0.0001f && SteersTowardMove(flat)) {
        _rotation = RotateTowardsQ(_rotation, LookRotation(flat), r);
        GetTransform().SetRotation(_rotation * _tiltRot);
    }
}

void CarController::ComputeTilt() {
    const float x = Position().x;
    const float threshold = _carData ? _carData->RotationTiltThreshold() : 15.0f;
    const float maxTilt = _carData ? _carData->MaxTiltAngle() : 5.0f;
    const float tiltSpeed = _carData ? _carData->TiltSpeed() : 10.0f;
    m_ShouldTilt = VectorAngle(kForward, GetTransform().Forward()) > threshold;
    const float side = _prevX - x > 0 ? 1.0f : (_prevX - x < 0 ? -1.0f : 0.0f);
    const float a = m_ShouldTilt ? maxTilt * side : 0.0f;
    _tiltRot = RotateTowardsQ(_tiltRot, glm::angleAxis(glm::radians(a), kForward), tiltSpeed);
    if (_hasPlayer) {
        _tiltRotAngle = MoveTowards(_tiltRotAngle, a, tiltSpeed);
        Hub::PlayerTilt.Fire(_tiltRotAngle);
    }
    _prevX = x;
}

// ---- the player's car -----------------------------------------------------------------

PlayerControl::Player* CarController::AttachedPlayer() const { return _attachedPlayer.Get(); }

bool CarController::IsStealing() const {
    const engine::RoutineScheduler& routines = engine::Engine::Current().Routines();
    return routines.IsRunning(m_StealRoutine) || routines.IsRunning(m_StealDoneRoutine);
}

void CarController::AttachPlayer(PlayerControl::Player* player) {
    // 1. The warning countdown; a locked model gets the steal time on top. A
    //    car without a conduct has nothing to warn of.
    const bool unlocked = _carData && _carData->IsUnlocked();
    if (_carConductData)
        _warningTime = _carConductData->WarningTime() + (unlocked || !_carData ? 0.0f : _carData->StealTime());
    else
        _warningTime = std::numeric_limits<float>::infinity();
    // 2. Ridden from now on, and never a jump target again.
    _attachedPlayer = player;
    _hasPlayer = true;
    AttachedPlayerPreviously = true;
    // 3. One pass of input and obstacle logic, with no time gone by.
    ComputePlayerDesired();
    DoObstacleLogic(0.0f);
    UnHighlight();
    PlayerAttached.Fire();
    Hub::AddAttachValueCount.Fire();
    // 6. Runs at once up to its first wait, so its first signals come before
    //    the character's AttachmentComplete.
    StopStealRoutines();
    m_StealRoutine = StartRoutine(StealYourCar());
    // 7. Traffic no longer queues behind the player's car.
    SetActiveSafe(_newCarLabel, false);
    if (m_LaneHolder) m_LaneHolder->DoUnlink();
}

void CarController::DoObstacleLogic(float dt) {
    _warningTime -= dt;
    if (engine::SceneObject* warning = _warning.Get(); warning && !warning->ActiveSelf() && _warningTime < kWarningSignLead)
        warning->SetActive(true);  // shown until the car returns to its pool
    if (_carConductData && _carData && _carData->IsUnlocked() && PlayerProfile::IsTutorialDone())
        _carConductData->CarConductLogic(*this);
}

engine::Routine CarController::StealYourCar() {
    if (!_carData || _carData->IsUnlocked()) {
        if (!PlayerProfile::IsTutorialDone()) Hub::FiveStepOff.Fire();
        co_return;
    }
    // The first locked car stolen ends the tutorial at the start of its steal.
    if (!PlayerProfile::IsTutorialDone()) {
        Hub::FiveStepOn.Fire();
        PlayerProfile::SetIsTutorialDone(true);
    }
    Hub::CarID.Fire(_carData->Id());
    if (_stealCarProgressBar) {
        _fillStartTimer = _stealCarProgressBar->FillDuration();
        // The bar's root stays hidden in the template until a steal needs it.
        SetActiveSafe(_stealCarProgressBar->_prefab, true);
        SetActiveSafe(_stealCarProgressBar->_progressBar, true);
    }
    UpdateSystem::StartUpdate(this);
    IsSkidding = true;  // a car being stolen skids along its skid curve

    co_await engine::WaitForSeconds{_carData->StealTime()};

    if (_stealCarProgressBar) SetActiveSafe(_stealCarProgressBar->_progressBar, false);
    IsSkidding = false;
    m_StealDoneRoutine = StartRoutine(StealCarDone());
}

engine::Routine CarController::StealCarDone() {
    co_await engine::WaitForSeconds{kStealDoneDelay};
    // A character that has left by now leaves the model locked.
    if (!_hasPlayer || !_carData) co_return;
    if (_stealCarProgressBar) SetActiveSafe(_stealCarProgressBar->_imageDone, true);
    Hub::CarUnlocked.Fire(_carData->Id());
    _carData->SetFlagNewCarInPreview(true);
    if (PlayerProfile::IsTutorialDone()) Hub::FiveStepOff.Fire();
}

void CarController::StopStealRoutines() {
    StopRoutine(m_StealRoutine);
    StopRoutine(m_StealDoneRoutine);
}

void CarController::UpdateStealBarFill() {
    if (!_stealCarProgressBar) return;
    const float duration = _stealCarProgressBar->FillDuration();
    const float fill = duration > 0 ? _fillStartTimer / duration : 0.0f;
    _stealCarProgressBar->FillCarImage().SetFillAmount(fill);
    _stealCarProgressBar->FillLineImage().SetFillAmount(fill);
}

void CarController::PerformCrash(engine::Collider* col) {
    if (!col) return;
    if (Utility::ComponentLookup::GetPhysRef<CarController>(*col) == this) return;
    if (!_hasPlayer) {
        TrafficCrashLog::Note(*this, *col, Clock().Time());
        DoCarCrash();
        return;
    }
    if (Utility::ComponentLookup::GetPhysRef<Obstacle::IndestructibleObstacle>(*col))
        Hub::AddCrashCarValueCount.Fire();
    if (auto* destructible = Utility::ComponentLookup::GetPhysRef<Obstacle::DestructibleObstacle>(*col)) {
        destructible->Hide();
        Hub::AddDestroyValueCount.Fire();
        return;  // the ride goes on
    }
    // An indestructible obstacle, another car, anything else: thrown off.
    if (PlayerControl::Player* player = _attachedPlayer.Get()) {
        player->DoJump(true);
        player->SetTapHeld(false);
    }
    Hub::PlaySoundIndestObst.Fire();
}

void CarController::DoCarCrash() {
    if (AttachedPlayerPreviously) {
        UpdateSystem::StopFixedUpdate(this);
        return;
    }
    const bool seen = std::any_of(_highlightRenderers.begin(), _highlightRenderers.end(),
                                  [](const engine::Renderer* r) { return r && r->IsVisible(); });
    if (seen) Hub::SpawnExplosion.Fire(Position());
    Decommission(false);
}

void CarController::DoPlayerJumped(engine::Collider* playerCol) {
    UpdateSystem::StopFixedUpdate(this);
    if (!playerCol) return;
    engine::PhysicsWorld& physics = engine::Engine::Current().Physics();
    for (engine::Collider* c : _colliders)
        if (c) physics.IgnoreCollision(*c, *playerCol, true);
}

void CarController::CarAcceleration() {
    const float step = Clock().FixedDeltaTime();
    m_AccelerateDelay += step;
    if (m_AccelerateDelay < kAccelerateDelay) return;
    _carSpeed += (kAccelerateTarget - _carSpeed) * std::clamp(step * kAccelerateRate, 0.0f, 1.0f);
}

void CarController::CarBraking() {
    const float step = Clock().FixedDeltaTime();
    m_BrakingDelay += step;
    if (m_BrakingDelay < kBrakingDelay) return;
    _carSpeed += (0.0f - _carSpeed) * std::clamp(step, 0.0f, 1.0f);
    SetActiveSafe(_skidmarks, true);
}

// ---- colour and preview -------------------------------------------------------------

void CarController::SetColor(const glm::vec4& c, bool isLockedCar) {
    using RuntimeConst::ShaderConst;
    using Utility::MaterialBlockLookup;
    if (isLockedCar) {
        MaterialBlockLookup::SetFloat(_highlightRenderers, ShaderConst::EmissionToogle(), 0.0f);
        MaterialBlockLookup::SetColor(_highlightRenderers, ShaderConst::Color(), c);
    } else {
        MaterialBlockLookup::SetFloat(_highlightRenderers, ShaderConst::EmissionToogle(), 1.0f);
        MaterialBlockLookup::SetColor(_highlightRenderers, ShaderConst::EmissionColor(), c);
    }
}

void CarController::ResetColor() { Utility::MaterialBlockLookup::ResetBlock(_highlightRenderers); }

void CarController::Highlight() {
    if (_highlighted) return;
    if (_carData) SetColor(_carData->HighlightColor(), false);
    _highlighted = true;
}

void CarController::UnHighlight() {
    ResetColor();
    _highlighted = false;
}

void CarController::ParentTo(engine::Transform* parent) {
    engine::Transform& t = GetTransform();
    t.SetParent(parent, false);
    t.SetLocalPosition(glm::vec3(0.0f));
    t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void CarController::AdjustPreviewPosition(const glm::vec3& offset) {
    engine::Transform& t = GetTransform();
    t.SetLocalPosition(t.LocalPosition() + offset);
}

// ---- signals ------------------------------------------------------------------------

void CarController::OnSetSlowMotion() {
    if (Profile::PlayerProfile::SlowMotion()) return;
    engine::Clock& clock = Clock();
    clock.SetTimeScale(_slowdownFactor);
    clock.SetFixedDeltaTime(clock.TimeScale() * kBaseFixedStep);
    Profile::PlayerProfile::SetSlowMotion(true);
}

void CarController::OnSlowMotionReset() {
    if (!Profile::PlayerProfile::SlowMotion()) return;
    engine::Clock& clock = Clock();
    clock.SetTimeScale(1.0f);
    clock.SetFixedDeltaTime(kBaseFixedStep);
    Profile::PlayerProfile::SetSlowMotion(false);
}

// Every car instance answers, pooled ones too: releasing the touch before
// a steal has completed leaves the model locked.
void CarController::OnInputUnTap() {
    if (!PlayerProfile::IsTutorialDone()) Hub::FiveStepOff.Fire();
    StopStealRoutines();
    IsSkidding = false;
    if (_stealCarProgressBar) SetActiveSafe(_stealCarProgressBar->_progressBar, false);
}

void CarController::OnCarUnlocked() {
    if (_carData && _carData->IsUnlocked()) SetActiveSafe(_newCarLabel, false);
}

void CarController::OnLevelCleanUp() {
    if (_carData && _carData->IsUnlocked() && _stealCarProgressBar) SetActiveSafe(_stealCarProgressBar->_prefab, false);
}

// ---- helpers -------------------------------------------------------------------------

// Clearing a trail needs the engine's trail renderer, which does not exist
// yet: m_SkidRenderers holds the renderers under _skidmarks for that day.
void CarController::ClearSkidTrails() {}

void CarController::SetActiveSafe(const engine::Ref<engine::SceneObject>& o, bool active) {
    if (engine::SceneObject* so = o.Get()) so->SetActive(active);
}

}  // namespace Cars
