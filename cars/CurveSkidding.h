#pragma once
#include <glm/glm.hpp>

#include "engine/anim/Curve.h"
#include "engine/scene/Component.h"

namespace Animations {

// Bends a skidding car's path: every physics step while the car skids it
// pushes the move vector sideways by the curve at the time skidded so far and
// cuts its forward part. The move vector carries over between steps and
// turns toward the desired one by a limited amount per step, so the car
// loses most of its speed and wags from side to side as the curve goes.
// The time is kept for the car instance's whole life: a later skid of the
// same car goes on along the curve where the last one stopped.
class CurveSkidding final : public engine::Component {
public:
    engine::Curve _lerpCurve;         // sideways push (units per second) over seconds of skidding
    float _power = 1;                 // scales the push
    float _slowdownMultiplier = 0.1f; // share of the forward part kept each step

    // One step of dt seconds: move.x gains curve(time) × power, move.z is
    // multiplied by the slow-down.
    void CalculateSkiddingPos(float dt, glm::vec3& move);
    // Seconds skidded by this car instance.
    float Timer() const { return _timer; }

private:
    float _timer = 0;
};

}  // namespace Animations
