/*
 * Moves the object each frame to a point between two targets, computed by CurveLerp from the
 * elapsed time, the curve and the offset.
 */
#include "player/AnimationCurveHook.h"

#include "core/tweening/CurveLerp.h"
#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace Animations {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<AnimationCurveHook>("AnimationCurveHook")
                     .Field("targetA", &AnimationCurveHook::targetA)
                     .Field("targetB", &AnimationCurveHook::targetB)
                     .Field("LerpCurve", &AnimationCurveHook::LerpCurve)
                     .Field("lerpOffset", &AnimationCurveHook::lerpOffset)
                     .Field("lerpTime", &AnimationCurveHook::lerpTime));

void AnimationCurveHook::Update() {
    // Time advances before the targets are checked, so it keeps running while one is missing, and
    // a target that is set late joins the flight part-way.
    const float t = Tweening::CurveLerp::Advance(_timer, GetEngine().GetClock().DeltaTime(), lerpTime);
    const engine::Transform* a = targetA.Get();
    const engine::Transform* b = targetB.Get();
    if (!a || !b) return;
    GetTransform().SetPosition(Tweening::CurveLerp::At(a->Position(), b->Position(), t, LerpCurve, lerpOffset));
}

}  // namespace Animations
