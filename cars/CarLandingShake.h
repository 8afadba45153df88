#pragma once
#include "core/update/Updatables.h"
#include "engine/anim/Curve.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}
namespace Cars {
class CarController;
}

namespace Animations {

// A car shakes when the character lands on it: its model turns about the
// vertical by the curve over the shake's duration. The shake waits while the
// game is paused and holds its last turn until the car is put away.
class CarLandingShake final : public engine::Component, public UpdateSys::IUpdatable {
public:
    engine::Curve _shakeCurve;                  // turn over normalised time, times _shakePower
    float _shakePower = 10;                     // degrees at a curve value of 1
    float _animDuration = 1;                    // seconds
    Cars::CarController* _carController = nullptr;  // the car whose landings shake
    engine::Transform* _transform = nullptr;    // what turns: the car's model root

    // Engine time the shake started at, moved on by the length of a pause.
    double StartTime() const { return _startTime; }
    bool IsShaking() const { return m_Shaking; }

    void OnSystemUpdate(float deltaTime) override;

protected:
    void Awake() override;
    // Stops the updates and leaves the model at the shake's end, so a car
    // put away mid-shake comes out of its pool straight.
    void OnDisable() override;

private:
    void OnPlayerAttached();
    void Apply(float t);

    double _startTime = 0;
    bool m_Shaking = false;
};

}  // namespace Animations
