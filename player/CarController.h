#pragma once
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/pooling/GenericPoolElement.h"
#include "core/signals/Signal.h"
#include "core/update/Updatables.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "road/ILinkable.h"

namespace Data {
class CarConductData;
class CarData;
}  // namespace Data
namespace engine {
class CharacterMover;
class Collider;
class Renderer;
class SceneObject;
class Transform;
}  // namespace engine
namespace Levels {
class LaneHolder;
class RoadLane;
}  // namespace Levels
namespace PlayerControl {
class Player;
}
namespace UI {
class StealProgressBar;
}

namespace Cars {

class CrashTrigger;

// The component on the root of every car template: a traffic car that
// drives itself along its lane, keeps its distance and changes lanes; the
// car the player has taken over; and the preview model.
//
// As a moving object: parts and set-up, the pool life cycle, the per-step
// motion pipeline (traffic driver or input, the change limit, gravity, the
// capsule move, steering and tilt), bounds, colouring and the slow-motion
// signals. As the player's car: taking the character on, steering from its
// input, the warning countdown and the conduct, stealing a locked model
// (a timed routine with a progress bar), crashes and the jump off.
class CarController : public Pooling::GenericPoolElement,
                      public UpdateSys::IFixedUpdatable,
                      public UpdateSys::IUpdatable,
                      public UpdateSys::ILateUpdatable {
public:
    // Vertical component of every move vector.
    static constexpr float GravityForce = -96.04f;
    // Cars never go below this height.
    static constexpr float MinHeight = 0.8f;
    // Cars farther than this from the observer skip all work (squared: 100 units).
    static constexpr float ActivityRadiusSqr = 10000.0f;
    // Rotations of -30 and +30 degrees about the world vertical axis (a lane
    // change to the left or right).
    static const glm::quat& LeftAngle();
    static const glm::quat& RightAngle();

    // The published character position: cars farther than 100 units from it
    // stand still. The character feeds it each time it publishes its
    // position; (0, 0, 0) until then.
    static const glm::vec3& ObserverPosition() { return s_ObserverPosition; }
    static void SetObserverPosition(const glm::vec3& p) { s_ObserverPosition = p; }

    // ---- parts (editor references) ----
    Data::CarData* _carData = nullptr;
    Data::CarConductData* _carConductData = nullptr;  // may be empty
    // The capsule all motion goes through; on the root, since Move moves the
    // object it is on (the root's mover when left empty).
    engine::CharacterMover* _cc = nullptr;
    CrashTrigger* _crashTrigger = nullptr;
    engine::Transform* _playerAttachmentPoint = nullptr;
    std::vector<engine::Collider*> _colliders;           // body colliders; mesh colliders give the bounds
    std::vector<engine::Renderer*> _highlightRenderers;  // recoloured by highlight and preview
    engine::Ref<engine::SceneObject> _skidmarks;         // holds the skid trails
    engine::Ref<engine::SceneObject> _warning;
    engine::Ref<engine::SceneObject> _newCarLabel;
    engine::Ref<engine::SceneObject> _newCarInGalleryLabel;
    engine::Ref<engine::SceneObject> _hookTrace;
    UI::StealProgressBar* _stealCarProgressBar = nullptr;

    // ---- tunables ("AI properties" unless noted) ----
    float _forwardDetectionDistance = 2;  // base of the distance at which the object ahead is close
    float _forwardMinDistance = 2;        // base of the distance at which it is dangerous
    float _slowdownSpeed = 1;             // forward speed while queuing behind a moving car
    float _playerMoveDirectionChangeSpeed = 50;  // most change of the move vector per step, player driving
    float _aiMoveDirectionChangeSpeed = 5;       // the same for traffic
    float _cornerSpeedPenalty = 1;        // speed given up when starting a lane change
    float m_MinManeuveringRetryTime = 0.5f;  // random wait between lane-change attempts: [t, 2t]
    float _slowdownFactor = 0.05f;        // "SlowMotion": time scale while slow motion is on

    // ---- run-time state read by the road world and the player side ----
    float _carSpeed = 0;  // cruise speed
    bool IsSkidding = false;
    bool AttachedPlayerPreviously = false;

    // Fired when the player attaches; the landing effects listen.
    SignalsFramework::Signal<> PlayerAttached{"PlayerAttached"};

    Data::CarData* CarData() const { return _carData; }
    Data::CarConductData* CarConductData() const { return _carConductData; }
    float CarSpeed() const { return _carSpeed; }
    void SetCarSpeed(float s) { _carSpeed = s; }
    // Length of the move applied in the last step, vertical part included;
    // 0 when the car did not move.
    float InstantSpeed() const { return m_InstantSpeed; }
    glm::vec3 Position() const;
    // The car body's box, centred on the car's current position plus its offset.
    Levels::Bounds CarBounds() const;
    Levels::LaneHolder* LaneHolder() const { return m_LaneHolder; }
    Levels::RoadLane* Lane() const;
    bool HasPlayer() const { return _hasPlayer; }
    void SetHasPlayer(bool v) { _hasPlayer = v; }
    PlayerControl::Player* AttachedPlayer() const;
    engine::SceneObject* Skidmarks() const { return _skidmarks.Get(); }
    engine::SceneObject* HookTrace() const { return _hookTrace.Get(); }
    engine::SceneObject* NewCarInGalleryLabel() const { return _newCarInGalleryLabel.Get(); }
    engine::Transform* PlayerAttachmentPoint() const { return _playerAttachmentPoint; }
    engine::CharacterMover* CharacterCollider() const { return _cc; }
    CrashTrigger* GetCrashTrigger() const { return _crashTrigger; }
    bool ShouldTilt() const { return m_ShouldTilt; }
    bool IsHighlighted() const { return _highlighted; }
    float WarningTimes() const { return _warningTime; }
    void SetWarningTimes(float t) { _warningTime = t; }
    UI::StealProgressBar* StealCarProgressBar() const { return _stealCarProgressBar; }
    // The steal bar's countdown: FillDuration when a steal starts, down by the
    // frame time while it runs.
    float FillStartTimer() const { return _fillStartTimer; }
    // Delays of the conduct's easings, in fixed steps since the car left its pool.
    float AccelerateDelay() const { return m_AccelerateDelay; }
    float BrakingDelay() const { return m_BrakingDelay; }
    // A steal routine (the wait or the completion after it) is running.
    bool IsStealing() const;

    // Motion state, for the player side, effects and tests.
    const glm::vec3& DesiredDirection() const { return _desiredDirection; }
    const glm::vec3& MoveDirection() const { return _moveDirection; }
    float TiltAngle() const { return _tiltRotAngle; }
    float ManeuveringDelay() const { return m_ManeuveringDelay; }
    float DistanceToNext() const { return m_DistanceToNext; }
    bool CloseWarning() const { return m_CloseWarning; }
    bool CloseDanger() const { return m_CloseDanger; }

    // While the player drives, the desired vector is (horizontal ×
    // _carSpeed, 0, _carSpeed × speedMultiplier), read each step from the
    // attached character's HorizontalInput and SpeedCarWithPlayer. A car
    // driven without a character (HasPlayer set by hand) uses the values
    // given here.
    void SetPlayerInput(float horizontal, float speedMultiplier) {
        m_PlayerHorizontalInput = horizontal;
        m_PlayerSpeedMultiplier = speedMultiplier;
    }

    // Puts a car taken from its pool into service, on the lane when given
    // (grabbed by force) or on no lane (the player's first car).
    void Init(Levels::RoadLane* lane);
    void Commission() override;
    void Decommission(bool bForce) override;

    // The update system's calls.
    void OnSystemFixedUpdate(float deltaTime) override;
    void OnSystemUpdate(float deltaTime) override;
    void OnSystemLateUpdate(float deltaTime) override;

    // The preview model in the car carousel.
    virtual void ParentTo(engine::Transform* parent);
    virtual void AdjustPreviewPosition(const glm::vec3& offset);
    // Colouring of _highlightRenderers through the material block cache.
    virtual void SetColor(const glm::vec4& c, bool isLockedCar);
    virtual void ResetColor();
    // The jump-target highlight: applied once until un-highlighted.
    void Highlight();
    void UnHighlight();

    // The character lands on the car: warning countdown, ridden flags, one
    // pass of input and obstacle logic, PlayerAttached and
    // AddAttachValueCount, the steal of a locked model, and the car leaves
    // its lane's chain so traffic no longer queues behind it.
    void AttachPlayer(PlayerControl::Player* player);
    // Contacts reported by the crash trigger. The car's own colliders are
    // ignored; a car without the player crashes on any contact; the player's
    // car breaks destructible obstacles and throws the character off on
    // anything else.
    void PerformCrash(engine::Collider* col);
    // A car the player has used only stops where it is; any other car
    // explodes (when a camera sees it) and returns to its pool.
    void DoCarCrash();
    // The character jumped off: the car stops moving and its colliders no
    // longer touch the character's.
    void DoPlayerJumped(engine::Collider* playerCol);
    // Per step while the player drives: the warning countdown and sign, and
    // the conduct once the model is unlocked and the tutorial done.
    void DoObstacleLogic(float dt);
    // The conduct's easings, one fixed step each: after 6 s of calls the
    // speed eases toward 15; after 10 s it eases toward 0 with skid marks.
    void CarAcceleration();
    void CarBraking();

    // The steal of a locked model and its completion 0.2 s later (game time).
    engine::Routine StealYourCar();
    engine::Routine StealCarDone();

    // The motion pipeline and its parts (public for tests).
    void CarControl(float dt);
    void DoAILogic(float dt);
    void RotateTowards();
    void ComputeTilt();

    // The box the car body occupies, relative to the car's position (tests
    // and code-built cars; templates get it from their mesh colliders).
    void SetLocalBounds(const glm::vec3& size, const glm::vec3& offset) {
        m_CarBounds.extents = size * 0.5f;
        m_CarBoundsOffset = offset;
    }
    void SetInstantSpeed(float s) { m_InstantSpeed = s; }
    // Bounds from the mesh colliders of _colliders (done once at creation).
    void ComputeBounds();

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnSetSlowMotion();
    void OnSlowMotionReset();
    void OnInputUnTap();
    void OnCarUnlocked();
    void OnLevelCleanUp();
    void ComputePlayerDesired();
    void DoPlayerSteering(float dt);
    void UpdateStealBarFill();
    void StopStealRoutines();
    void ClearSkidTrails();
    void ResetMotion();
    void SetActiveSafe(const engine::Ref<engine::SceneObject>& o, bool active);

    static inline glm::vec3 s_ObserverPosition{0.0f};

    bool _hasPlayer = false;
    engine::Ref<PlayerControl::Player> _attachedPlayer;
    bool _highlighted = false;
    float _warningTime = 10;
    float _fillStartTimer = 0;
    float m_AccelerateDelay = 0;
    float m_BrakingDelay = 0;

    glm::vec3 _desiredDirection{0.0f};
    glm::vec3 _moveDirection{0.0f};
    glm::quat _rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat _tiltRot{1.0f, 0.0f, 0.0f, 0.0f};
    float _tiltRotAngle = 0;
    float _prevX = 0;
    bool m_ShouldTilt = false;

    float m_PlayerHorizontalInput = 0;
    float m_PlayerSpeedMultiplier = 1;

    bool m_AICheckDone = false;
    Levels::Bounds m_CarBounds;
    glm::vec3 m_CarBoundsOffset{0.0f};
    Levels::LaneHolder* m_LaneHolder = nullptr;
    float m_ManeuveringDelay = 0;
    float m_DistanceToNext = 0;
    float m_DistanceDelta = 0;
    float m_NxtSpd = 0;
    float m_NxtMaxSpd = 0;
    bool m_CloseWarning = false;
    bool m_CloseDanger = false;
    float m_ManeuverLength = 0;
    float m_InstantSpeed = 0;
    std::vector<engine::Renderer*> m_SkidRenderers;
    engine::RoutineHandle m_StealRoutine;
    engine::RoutineHandle m_StealDoneRoutine;
};

}  // namespace Cars
