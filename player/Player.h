#pragma once
#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "core/pooling/GenericPoolElement.h"
#include "cars/CarObserver.h"
#include "cars/ICarRider.h"
#include "core/update/Updatables.h"
#include "engine/anim/Curve.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace Cars {
class CarController;
}
namespace engine {
class Collider;
class Renderer;
class Rigidbody;
class SceneObject;
class Transform;
}  // namespace engine

namespace PlayerControl {

// The player character, on the root of its template. It is either attached
// to a car (a kinematic child of the car's attachment point) or flying (a
// dynamic body under the engine's gravity plus an extra pull per physics
// step). Releasing the touch jumps off; in flight the nearest unused car
// around the landing point is highlighted, and holding the touch fires the
// hook at it and pulls the character onto it. A far target slows time down
// until the player touches; touching the road ends the run.
//
// Per frame it runs from the engine's own callback (the driver keeps going
// whatever the update loop does); per physics step from the update loop.
class Player final : public Pooling::GenericPoolElement,
                     public UpdateSys::IFixedUpdatable,
                     public Cars::ICarRider {
public:
    static constexpr int kBufferSize = 16;       // colliders one target search considers
    static constexpr float kMinHeight = 0.8f;    // the character never goes below this height
    static constexpr int kFloorStepsBeforeContact = 25;  // half a second of steps held up by the floor
    static constexpr int kRestStepsBeforeContact = 150;  // three seconds at rest, free, above the road
    static constexpr float kRestSpeed = 0.5f;           // slower than this counts as at rest
    static constexpr float kFloorProbeHeight = 5.0f;
    static constexpr float kSlowMotionLead = 15;  // a target this far ahead of the jump point slows time

    // ---- "Force" ----
    float _jumpPowerY = 0;           // upward impulse of a jump
    float _jumpPowerZ = 0;           // forward impulse of a jump, added to the car's speed
    float _extraGravityForce = 9.81f;  // downward velocity added every physics step in flight
    float _speedCarWithPlayer = 3;   // forward speed multiplier of the car the player drives

    // ---- "Jump / Car Detection" ----
    uint32_t _carLayer = 0;          // layers searched for target cars
    uint32_t _groundMask = 0;        // layers the landing point is projected on
    float _currencyLerpDuration = 0.2f;  // seconds of the pull, counted from the hook's start
    float _radiusCircle = 10;        // search radius, also the area size of every jump
    float _heightMaxDifference = 50;  // half height of the search capsule
    glm::vec3 _testOffset{0.0f, -1.5f, 3.5f};  // character -> point projected to the landing point
    float _groundRayLength = 20;     // longest measured height above the ground
    float _minAttachDistanceFromGround = 0.5f;  // at or below this height no target is offered
    float _rigidbodyAnimStopDuration = 2;  // seconds over which the body stops after the fall

    // ---- "Particle Cloud Timing" ----
    float _cloudTime = 0.3f;
    float _secondCloudTime = 0.29f;
    float _fourthCloudTime = 0.25f;

    // ---- "Components" ----
    engine::Collider* _mainCollider = nullptr;
    engine::Transform* _transform = nullptr;    // this object's when not set
    engine::Rigidbody* _rigibody = nullptr;     // this object's when not set
    engine::Renderer* _trailRenderer = nullptr;  // the motion trail
    engine::Renderer* _lineRenderer = nullptr;   // the hook's rope

    // ---- "Hook" ----
    engine::Ref<engine::SceneObject> _hook;
    engine::Curve LerpCurve;         // sideways swing of the hook over its flight (0..1)
    glm::vec3 _lerpOffset{0.0f};     // swing offset, scaled by LerpCurve
    float _lerpTime = 3;             // seconds of the hook's flight to the car
    engine::Transform* _targetStart = nullptr;  // where the rope starts (the hand)

    // ---- run-time state shared with the car, the tutorial and the spawn point ----
    bool AttachedToCar = false;
    // Whether releasing the touch ends the ride on the next frame; false
    // only on the spawn car, which the character leaves through InputUnTap.
    bool HoldAttach = false;
    // True until the tutorial's last hint has been given.
    bool flag = true;

    Player();

    // The character's published position: setting it feeds the cars'
    // observer position and fires PlayerPositionChanged.
    static const glm::vec3& CurrentPlayerPos() { return s_CurrentPlayerPos; }
    static void SetCurrentPlayerPos(const glm::vec3& p);
    // Where the character last jumped off a car; kept across runs.
    static const glm::vec3& PlayerSlowMoPos() { return s_PlayerSlowMoPos; }
    static void SetPlayerSlowMoPos(const glm::vec3& p) { s_PlayerSlowMoPos = p; }

    // The highlighted target car. Setting it un-highlights the old one and
    // highlights the new one; the same car, still highlighted, stays as it is.
    Cars::CarController* JumpTarget() const;
    void SetJumpTarget(Cars::CarController* car);
    // The car the character is on.
    Cars::CarController* CarController() const;
    void SetCarController(Cars::CarController* car);
    bool HasDied() const { return _hasDied; }
    // Set true, it also drops the highlighted target.
    void SetHasDied(bool died);

    float HorizontalInput() const override { return _inputDir.x; }
    float SpeedCarWithPlayer() const override { return _speedCarWithPlayer; }
    const glm::vec3& CarCheckPos() const { return _carCheckPos; }
    engine::Rigidbody* Rigibody() const { return _rigibody; }
    bool TapHeld() const { return _tapHeld; }
    // The car clears it when a crash throws the character off.
    void SetTapHeld(bool held) override { _tapHeld = held; }

    // Jumps off the current car (nothing unless attached); forced marks a
    // jump caused by a crash.
    void DoJump(bool forced) override;
    // Puts the character on the car at once.
    void ForceAttachTo(Cars::CarController* cc);
    // The per-frame driver's search and hook start.
    void FindAndAttachToCar();

    void Commission() override;
    void Decommission(bool bForce) override;
    void OnSystemFixedUpdate(float deltaTime) override;

    // ---- state for the highlight, the effects and tests ----
    int Hits() const { return _hits; }
    engine::Collider* const* Buffer() const { return _buffer.data(); }
    bool IsAttaching() const;
    float SlowMoTime() const { return _slowMoTime; }
    int HoldCounter() const { return _holdCounter; }
    float HookTime() const { return _timerHookAnim; }
    bool IsStopping() const { return _animRgbInterpolation; }
    const glm::vec3& InitialStopVelocity() const { return _initialStopVelocity; }
    engine::Transform* JumpedFrom() const { return _jumpedFrom.Get(); }
    bool TrailEnabled() const;
    bool RopeEnabled() const;
    bool HookShown() const;
    // The rope's two points: the hand and the hook.
    const glm::vec3& RopeStart() const { return m_RopePoints[0]; }
    const glm::vec3& RopeEnd() const { return m_RopePoints[1]; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    // The published position the cars measure their activity radius from.
    Cars::CarObserver m_CarObserver;

    // The per-frame driver's steps.
    float HeightAboveGround() const;
    void GetTarget();
    void UpdateSlowMotion();
    void PublishPosition();

    engine::Routine AttachToJumpTarget();
    void ReportFloorContact(const glm::vec3& p, int steps);
    bool IsFree() const;
    bool IsAtRest() const;
    engine::Routine ParticleCloudVFX();

    void OnInputUnTap();
    void OnInputTapAndHold();
    void OnPlayerHitGround();
    void OnGameOverMarkDead();
    void OnGameOverReturn();
    void OnSlowMotionReset();
    void StopBody(float deltaTime);

    void SetTrail(bool on);
    void SetRope(bool on);
    void SetHook(bool shown);
    void DropAttachment();

    static inline glm::vec3 s_CurrentPlayerPos{0.0f};
    static inline glm::vec3 s_PlayerSlowMoPos{0.0f};

    glm::vec3 _carCheckPos{0.0f};
    engine::Ref<Cars::CarController> _jumpTarget;
    bool _hasJumpTarget = false;
    engine::Ref<Cars::CarController> _carController;
    bool _hasCarController = false;
    bool _hasDied = false;
    int _hits = 0;
    std::array<engine::Collider*, kBufferSize> _buffer{};
    engine::RoutineHandle _attachCoroutine;
    engine::Ref<engine::Transform> _jumpedFrom;
    bool _tapHeld = false;
    glm::vec2 _inputDir{0.0f};
    float _timerHookAnim = 0;

    float _slowMoTime = 0.2f;
    int _holdCounter = 0;
    int _stepsOnFloor = 0;  // physics steps in a row a free character was held up by the height floor
    glm::vec3 _initialStopVelocity{0.0f};
    double _rgbInterpolationStart = 0;
    bool _animRgbInterpolation = false;

    glm::vec3 m_RopePoints[2] = {glm::vec3(0.0f), glm::vec3(0.0f)};
};

}  // namespace PlayerControl
