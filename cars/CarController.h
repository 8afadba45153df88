#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "core/pooling/GenericPoolElement.h"
#include "core/signals/Signal.h"
#include "core/update/Updatables.h"
#include "engine/physics/Bounds.h"
#include "engine/scene/Object.h"
#include "progression/IPreviewModel.h"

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
namespace UI {
class StealProgressBar;
}
namespace Animations {
class CurveSkidding;
}

namespace Cars {

class CarLook;
class CarMotion;
class CarRide;
class CarSteal;
class CrashTrigger;
class ITrafficDriver;

// The component on the root of every car template, traffic and player's car
// alike, and the preview model. It holds the car's parts and tuning (the
// template's fields), runs its pool life cycle and its physics step, and owns
// the parts that do the work, one role each:
//   CarMotion  the move vector, gravity, the capsule move, steering and tilt;
//   CarLook    colouring, the jump-target highlight, the skid trails;
//   CarSteal   the steal of a locked model and its progress bar;
//   CarRide    the player's car: the rider, input steering, conduct, crashes.
// The road drives the car as traffic through ITrafficDriver; the fleet
// (CarFleet) answers the game-wide signals for all cars at once.
class CarController : public Pooling::GenericPoolElement,
                      public UpdateSys::IFixedUpdatable,
                      public UpdateSys::ILateUpdatable,
                      public Data::IPreviewModel {
public:
    // Cars never go below this height.
    static constexpr float MinHeight = 0.8f;
    // Cars farther than this from the observer skip all work (squared: 100 units).
    static constexpr float ActivityRadiusSqr = 10000.0f;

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
    Animations::CurveSkidding* _curve = nullptr;  // bends the move vector while the car skids; may be empty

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
    bool AttachedPlayerPreviously = false;
    // The player has jumped off: the car stands where it was left, with no
    // physics updates, until it goes back to its pool. It counts as a car
    // at rest for the traffic behind it, whatever its cruise speed and its
    // last move were.
    bool IsStandingLeft() const { return m_StandingLeft; }
    void SetStandingLeft(bool v) { m_StandingLeft = v; }
    // Skidding along the skid curve (a steal, the evasion conduct), laying
    // skid marks; a skidding car stops when the touch is released.
    bool IsSkidding() const { return m_IsSkidding; }
    void SetSkidding(bool skidding);

    // Fired when the player attaches; the landing effects listen.
    SignalsFramework::Signal<> PlayerAttached{"PlayerAttached"};

    Data::CarData* CarData() const { return _carData; }
    Data::CarConductData* CarConductData() const { return _carConductData; }
    float CarSpeed() const { return _carSpeed; }
    void SetCarSpeed(float s) { _carSpeed = s; }
    bool HasPlayer() const { return _hasPlayer; }
    void SetHasPlayer(bool v) { _hasPlayer = v; }
    // Length of the move applied in the last step, vertical part included;
    // 0 when the car did not move.
    float InstantSpeed() const;
    glm::vec3 Position() const;
    // The car body's box, centred on the car's current position plus its offset.
    engine::Bounds CarBounds() const;
    // The box the car body occupies, relative to the car's position (tests
    // and code-built cars; templates get it from their mesh colliders).
    void SetLocalBounds(const glm::vec3& size, const glm::vec3& offset);

    // The parts; every car has all four from its creation on.
    CarMotion& Motion() const { return *m_Motion; }
    CarLook& Look() const { return *m_Look; }

    // ---- the preview model in the car carousel ----
    void ParentTo(engine::Transform& trm) override;
    void AdjustPreviewPosition(const glm::vec3& offset) override;
    void SetColor(const glm::vec4& c, bool isLockedCar) override;
    Pooling::IGenericPoolElement& PoolElement() override { return *this; }
    CarSteal& Steal() const { return *m_Steal; }
    CarRide& Ride() const { return *m_Ride; }
    // Set by the road's driver of this car; none on a car outside the road.
    void SetTrafficDriver(ITrafficDriver* driver) { m_Driver = driver; }
    ITrafficDriver* TrafficDriver() const { return m_Driver; }

    // Puts a car taken from its pool into service (its lane, if any, is the
    // road's business and is grabbed before).
    void Init();
    void Commission() override;
    void Decommission(bool bForce) override;

    // The update system's calls.
    void OnSystemFixedUpdate(float deltaTime) override;
    void OnSystemLateUpdate(float deltaTime) override;
    // One physics step of the motion pipeline: the desired vector (input or
    // traffic), then the move (public for tests).
    void CarControl(float dt);

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ComputeBounds();

    bool _hasPlayer = false;
    bool m_StandingLeft = false;
    bool m_IsSkidding = false;
    engine::Bounds m_CarBounds;
    glm::vec3 m_CarBoundsOffset{0.0f};
    CarMotion* m_Motion = nullptr;
    CarLook* m_Look = nullptr;
    CarSteal* m_Steal = nullptr;
    CarRide* m_Ride = nullptr;
    ITrafficDriver* m_Driver = nullptr;
};

}  // namespace Cars
