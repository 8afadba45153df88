#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Collider;
}

namespace Cars {

class CarController;
class ICarRider;

// The car as the player's car: taking the character on, steering from its
// input, the warning countdown and the car's conduct, crashes into cars and
// obstacles, and the jump off.
class CarRide final : public engine::Component {
public:
    // The character on the car; none once it is gone.
    ICarRider* Rider() const { return m_RiderObject.Get() ? m_Rider : nullptr; }

    // The character lands on the car: warning countdown, ridden flags, one
    // pass of input and obstacle logic, PlayerAttached and
    // AddAttachValueCount, the steal of a locked model, and the car leaves
    // its lane's chain so traffic no longer queues behind it.
    void AttachPlayer(ICarRider* rider);
    // Per physics step while the player drives: the desired vector from the
    // rider's input, then the obstacle logic.
    void Steer(float dt);
    // While the player drives, the desired vector is (horizontal ×
    // _carSpeed, 0, _carSpeed × speedMultiplier), read from the rider. A car
    // driven without a rider (HasPlayer set by hand) uses the values given here.
    void SetPlayerInput(float horizontal, float speedMultiplier) {
        m_Horizontal = horizontal;
        m_SpeedMultiplier = speedMultiplier;
    }

    // Contacts reported by the crash trigger. The car's own colliders are
    // ignored; a car without the player crashes on any contact; the player's
    // car breaks obstacles that break and throws the character off on
    // anything else.
    void PerformCrash(engine::Collider* col);
    // A car the player has used only stops where it is; any other car
    // explodes (when a camera sees it) and returns to its pool.
    void DoCarCrash();
    // The character jumped off: the car stops moving, stands as a stopped
    // car in the chain of the lane under it (traffic brakes for it or goes
    // around it), and its colliders no longer touch the character's.
    void DoPlayerJumped(engine::Collider* playerCol);

    // The warning countdown and sign, and the conduct once the model is
    // unlocked and the tutorial done.
    void DoObstacleLogic(float dt);
    float WarningTimes() const { return m_WarningTime; }
    void SetWarningTimes(float t) { m_WarningTime = t; }
    // The conduct's easings, one fixed step each: after 6 s of calls the
    // speed eases toward 15; after 10 s it eases toward 0 with skid marks.
    void CarAcceleration();
    void CarBraking();
    // Delays of the conduct's easings, in fixed steps since the car left its pool.
    float AccelerateDelay() const { return m_AccelerateDelay; }
    float BrakingDelay() const { return m_BrakingDelay; }

    // The car left its pool, or goes back to it.
    void OnCommission();
    void OnDecommission();

protected:
    void Awake() override;

private:
    void ComputeDesired();

    CarController* m_Car = nullptr;
    ICarRider* m_Rider = nullptr;
    engine::Ref<engine::Component> m_RiderObject;  // the rider's component, to know it is alive
    float m_WarningTime = 10;
    float m_AccelerateDelay = 0;
    float m_BrakingDelay = 0;
    float m_Horizontal = 0;
    float m_SpeedMultiplier = 1;
};

}  // namespace Cars
