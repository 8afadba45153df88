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

// A car squashes and stretches when the character lands on it: its model's
// width and height follow two curves over normalised time; the depth stays.
// The effect ends once the time has run its length.
class CarSquashEffect final : public engine::Component, public UpdateSys::IUpdatable {
public:
    float _duration = 1;                        // seconds
    engine::Curve _xScale;                      // width scale over normalised time
    engine::Curve _yScale;                      // height scale over normalised time
    engine::Transform* _manipulationObj = nullptr;  // what is scaled: the car's model root
    Cars::CarController* _carController = nullptr;  // the car whose landings squash

    double StartTime() const { return _startTime; }
    bool IsSquashing() const { return m_Squashing; }

    void OnSystemUpdate(float deltaTime) override;

protected:
    void Awake() override;
    // Stops the updates; a squash cut off leaves the model at its end scale,
    // so a car put away mid-squash comes out of its pool in shape.
    void OnDisable() override;

private:
    void OnPlayerAttached();
    void Apply(float t);

    double _startTime = 0;
    bool m_Squashing = false;
};

}  // namespace Animations
