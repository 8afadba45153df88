/*
 * Links the A/B tweeners to the update system and the engine clock, and turns elapsed time or
 * speed into the progress their steps expect.
 */
#include "core/tweening/ABTweener.h"

#include "core/tweening/TweenExt.h"
#include "core/update/UpdateSystem.h"
#include "engine/Engine.h"

namespace Tweening {

void ABTweener::StartUpdating() {
    UpdateSys::UpdateSystem::StartUpdate(this);
    updating_ = true;
}

void ABTweener::StopUpdating() {
    UpdateSys::UpdateSystem::StopUpdate(this);
    updating_ = false;
}

double ABTweener::Now() const { return GetEngine().GetClock().Time(); }

float ABTweener::EngineDelta() const { return GetEngine().GetClock().DeltaTime(); }

// Left unclamped: 0.5 s into a duration of 2 gives 0.25, 3 s gives 1.5.
float ABTweener::Progress(TweenType type, float durationOrSpeed, float delta, double startTime) const {
    if (TweenExt::IsTowardsType(type)) return durationOrSpeed * delta;
    return static_cast<float>((Now() - startTime) / durationOrSpeed);
}

void ABTweener::FireReached(ABState state) {
    if (state == ABState::AState) OnAReached.Fire();
    else OnBReached.Fire();
}

}  // namespace Tweening
