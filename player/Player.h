#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "core/pooling/GenericPoolElement.h"
#include "core/update/Updatables.h"
#include "engine/anim/Curve.h"
#include "engine/scene/Object.h"
#include "player/CharacterSlowMotion.h"
#include "player/FallGuard.h"
#include "player/FlightVisuals.h"
#include "player/GroundStop.h"
#include "player/HookAttach.h"
#include "player/JumpTargeting.h"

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
// Player holds the tuning the content sets, the ride (car, attached, died)
// and the touch, and decides the jump; its parts each do one job: the target
// search, the hook and pull, slow motion, the fall guard, the settling after
// the fall and the trail, rope and hook visuals.
//
// Per frame it runs from the engine's own callback (the driver keeps going
// whatever the update loop does); per physics step from the update loop.
class Player final : public Pooling::GenericPoolElement, public UpdateSys::IFixedUpdatable {
public:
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
    // Whether a released touch is noticed by the per-frame check too; false
    // only on the spawn car, which the character leaves through InputUnTap alone.
    bool HoldAttach = false;
    // True until the tutorial's last hint has been given.
    bool flag = true;

    Player();

    // The highlighted target car.
    Cars::CarController* JumpTarget() const;
    // The car the character is on.
    Cars::CarController* CarController() const;
    bool HasDied() const { return _hasDied; }

    float HorizontalInput() const { return _inputDir.x; }
    float SpeedCarWithPlayer() const { return _speedCarWithPlayer; }
    // The landing point of the last target search (the highlight's marker).
    const glm::vec3& CarCheckPos() const { return _targeting.LandingPoint(); }
    engine::Rigidbody* Rigibody() const { return _rigibody; }
    bool TapHeld() const { return _tapHeld; }
    void SetTapHeld(bool held) { _tapHeld = held; }

    // The one place a jump starts. Unforced, it is the touch let go: the
    // release (InputUnTap, which a car's conduct fires too) and the per-frame
    // check of a released touch both come here, and it jumps when the
    // character is on a car, alive and not holding. Forced, it is a crash
    // throwing the character off: it jumps whenever on a car, and the hold ends.
    void DoJump(bool forced);
    // Puts the character on the car at once.
    void ForceAttachTo(Cars::CarController* cc);
    // The per-frame driver's search and hook start.
    void FindAndAttachToCar();

    void Commission() override;
    void Decommission(bool bForce) override;
    void OnSystemFixedUpdate(float deltaTime) override;

    // ---- the parts, for one another, the highlight, the effects and tests ----
    const JumpTargeting& Targeting() const { return _targeting; }
    const HookAttach& Hook() const { return _hookAttach; }
    const CharacterSlowMotion& SlowMotion() const { return _slowMotion; }
    const GroundStop& Stop() const { return _groundStop; }
    const FlightVisuals& Visuals() const { return _visuals; }
    // Hold hints given since the last fall.
    int HoldCounter() const { return _holdCounter; }
    // The car last jumped from.
    engine::Transform* JumpedFrom() const { return _jumpedFrom.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void GetTarget();
    void PublishPosition();
    void Jump(bool forced);
    void SetCarController(Cars::CarController* car);
    // Set true, it also drops the highlighted target.
    void SetHasDied(bool died);
    void DropAttachment();

    void OnInputUnTap();
    void OnInputTapAndHold();
    void OnPlayerHitGround();
    void OnGameOverMarkDead();
    void OnGameOverReturn();

    JumpTargeting _targeting{*this};
    HookAttach _hookAttach{*this};
    CharacterSlowMotion _slowMotion{*this};
    FallGuard _fallGuard{*this};
    GroundStop _groundStop{*this};
    FlightVisuals _visuals{*this};

    engine::Ref<Cars::CarController> _carController;
    bool _hasCarController = false;
    bool _hasDied = false;
    engine::Ref<engine::Transform> _jumpedFrom;
    bool _tapHeld = false;
    glm::vec2 _inputDir{0.0f};
    int _holdCounter = 0;
};

}  // namespace PlayerControl
