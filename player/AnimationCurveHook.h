#pragma once
#include <glm/glm.hpp>

#include "engine/anim/Curve.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Animations {

// Flies its object from one transform to another over lerpTime seconds of
// game time, swinging aside by lerpOffset scaled by the curve on the way, the
// way the hook flies to its car. It runs on the engine's per-frame callback
// and arrives once: the time is never reset. Without both targets (or once
// one is gone) it stays where it is.
class AnimationCurveHook final : public engine::Component {
public:
    engine::Ref<engine::Transform> targetA;  // where the flight starts (followed as it moves)
    engine::Ref<engine::Transform> targetB;  // where it ends
    engine::Curve LerpCurve;               // the swing over normalised time
    glm::vec3 lerpOffset{0.0f};            // the swing at a curve value of 1
    float lerpTime = 3;                    // seconds of the flight

    AnimationCurveHook() { UseEngineCallbacks(kUpdate); }
    float Timer() const { return _timer; }

protected:
    void Update() override;

private:
    float _timer = 0;
};

}  // namespace Animations
