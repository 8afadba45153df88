#pragma once
#include "core/tweening/TweenType.h"

namespace Tweening {

// The edited timing of a canvas fade.
struct FadeSettings {
    TweenType _tweenType = TweenType::MoveTowards;
    float _tolerance = 0.0f;
    bool _ignoreUpdateTimeScale = true;  // fade on the engine's frame time, also while paused
};

// The timing of a fade between two opacities, apart from the canvas group
// that shows it: the canvas fader keeps one, hands it the group's opacity each
// update and applies the state options when it reports the arrival.
struct FadeTimeline {
    ABState _nextState = ABState::AState;
    float _destAlpha = 0.0f;
    float _durationSpeed = 1.0f;  // a speed for MoveTowards, seconds for Lerp
    float _delay = 0.0f;
    double _startTime = 0.0;

    enum class Step { Waiting, Faded, Arrived };

    void Begin(ABState next, float destAlpha, float durationSpeed, float delay, double now);
    // One update: counts the delay down, then moves `opacity` (the group's
    // current opacity, so Lerp runs from wherever it is now). `updateDelta` is
    // the update system's delta, `engineDelta` the engine's scaled frame time.
    // InOutBack has no opacity step and throws NotImplementedError.
    Step Advance(const FadeSettings& settings, float updateDelta, float engineDelta, double now, float& opacity);
};

}  // namespace Tweening
