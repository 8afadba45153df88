/*
 * Runs a fade's delay and opacity steps without touching the canvas; Begin must set the target
 * before Advance is called once per update.
 */
#include "core/tweening/FadeTimeline.h"

#include <cmath>

#include "core/tweening/TweenExt.h"

namespace Tweening {

void FadeTimeline::Begin(ABState next, float destAlpha, float durationSpeed, float delay, double now) {
    _nextState = next;
    _destAlpha = destAlpha;
    _durationSpeed = durationSpeed;
    _delay = delay;
    _startTime = now + delay;
}

FadeTimeline::Step FadeTimeline::Advance(const FadeSettings& settings, float updateDelta, float engineDelta,
                                         double now, float& opacity) {
    const float delta = settings._ignoreUpdateTimeScale ? engineDelta : updateDelta;
    _delay -= delta;
    if (_delay > 0.0f) return Step::Waiting;
    const float progress = settings._tweenType == TweenType::Lerp
                               ? static_cast<float>((now - _startTime) / _durationSpeed)
                               : _durationSpeed * delta;
    opacity = TweenExt::DoOperation(settings._tweenType, opacity, _destAlpha, progress);
    // A tolerance of 0 still lets MoveTowards arrive, because its last step returns the target
    // itself.
    return std::fabs(opacity - _destAlpha) <= settings._tolerance ? Step::Arrived : Step::Faded;
}

}  // namespace Tweening
