/*
 * Pushes a move vector sideways along a curve and cuts its forward part, one call per step.
 */
#include "cars/CurveSkidding.h"

#include "engine/content/TypeRegistry.h"

namespace Animations {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<CurveSkidding>("CurveSkidding")
                     .Field("_lerpCurve", &CurveSkidding::_lerpCurve)
                     .Field("_power", &CurveSkidding::_power)
                     .Field("_slowdownMultiplier", &CurveSkidding::_slowdownMultiplier));

void CurveSkidding::CalculateSkiddingPos(float dt, glm::vec3& move) {
    _timer += dt;
    move.x += _lerpCurve.Evaluate(_timer) * _power;
    // Not scaled by dt: at 0.1, 20 becomes 2 per call.
    move.z *= _slowdownMultiplier;
}

}  // namespace Animations
