/*
 * Turns elapsed time into a flight share, then that into a point; the caller keeps the timer.
 */
#include "core/tweening/CurveLerp.h"

#include <algorithm>

#include "engine/anim/Curve.h"

namespace Tweening {

float CurveLerp::Advance(float& timer, float dt, float lerpTime) {
    timer = std::min(timer + dt, lerpTime);
    // Guards the division: 0.5 s of 2 gives 0.25.
    return lerpTime > 0 ? timer / lerpTime : 1.0f;
}

glm::vec3 CurveLerp::At(const glm::vec3& from, const glm::vec3& to, float t, const engine::Curve& curve,
                        const glm::vec3& offset) {
    // Lands exactly on `to` only if the offset term is zero at t = 1.
    return glm::mix(from, to, std::clamp(t, 0.0f, 1.0f)) + offset * curve.Evaluate(t);
}

}  // namespace Tweening
