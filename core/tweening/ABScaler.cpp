/*
 * Swings an object's local scale between two configured values, with a delay before each leg and
 * an optional number of turns. DoA and DoB reload the turn count, set up the leg through Head and
 * register for updates; the update waits out the delay, writes the new scale and passes control to
 * Arrive once it is close enough. Arrive either finishes or points the next leg the other way.
 * Only the reached signals are fired here.
 */
#include "core/tweening/ABScaler.h"

#include "core/tweening/TweenExt.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace Tweening {

using engine::TypeRegistry;

LR_REGISTER_TYPE(TypeRegistry::Component<ABScaler>("ABScaler")
                     .Field("_objToScale", &ABScaler::_objToScale)
                     .Field("_scaleA", &ABScaler::_scaleA)
                     .Field("_scaleB", &ABScaler::_scaleB)
                     .Field("_tweenType", &ABScaler::_tweenType)
                     .Field("_durationToA", &ABScaler::_durationToA)
                     .Field("_durationToB", &ABScaler::_durationToB)
                     .Field("_delayBeforeA", &ABScaler::_delayBeforeA)
                     .Field("_delayBeforeB", &ABScaler::_delayBeforeB)
                     .Field("_ignoreUpdateTimeScale", &ABScaler::_ignoreUpdateTimeScale)
                     .Field("_sqrTolerance", &ABScaler::_sqrTolerance)
                     .Field("_loop", &ABScaler::_loop)
                     .Field("_loopCount", &ABScaler::_loopCount));

// Sets up a leg without registering for updates, so Arrive can use it both to continue a loop and
// to leave a stopped one facing the other way.
void ABScaler::Head(ABState state) {
    _nextState = state;
    _delay = state == ABState::AState ? _delayBeforeA : _delayBeforeB;
    _startTime = Now() + _delay;
}

void ABScaler::DoA() {
    LoopCount = _loopCount;
    Head(ABState::AState);
    IsRunning = true;
    StartUpdating();
}

void ABScaler::DoB() {
    LoopCount = _loopCount;
    Head(ABState::BState);
    IsRunning = true;
    StartUpdating();
}

// Forcing leaves a running animation registered: it carries on from the forced scale.
void ABScaler::ForceA() {
    if (_objToScale) _objToScale->SetLocalScale(_scaleA);
    // Set before the signal so that handlers already read the new state; both happen even when
    // there is no object to scale.
    currentState_ = ABState::AState;
    OnAReached.Fire();
}

void ABScaler::ForceB() {
    if (_objToScale) _objToScale->SetLocalScale(_scaleB);
    currentState_ = ABState::BState;
    OnBReached.Fire();
}

void ABScaler::Stop() {
    IsRunning = false;
    StopUpdating();
}

void ABScaler::OnSystemUpdate(float deltaTime) {
    if (!_objToScale) return;
    const float delta = _ignoreUpdateTimeScale ? EngineDelta() : deltaTime;
    _delay -= delta;
    if (_delay > 0.0f) return;

    const bool toA = _nextState == ABState::AState;
    const glm::vec3& dest = toA ? _scaleA : _scaleB;
    // Time-based kinds run from the other state's scale, MoveTowards from where the scale is.
    const glm::vec3 start = TweenExt::IsTowardsType(_tweenType) ? _objToScale->LocalScale() : (toA ? _scaleB : _scaleA);
    const float progress = Progress(_tweenType, toA ? _durationToA : _durationToB, delta, _startTime);
    // The back easing can pass below zero: from 1 to 0 at progress 0.75 it gives about -0.1, which
    // becomes 0 here.
    const glm::vec3 scale = TweenExt::ClampToPositive(TweenExt::DoOperation(_tweenType, start, dest, progress));
    _objToScale->SetLocalScale(scale);

    const glm::vec3 off = scale - dest;
    // The tolerance is compared as a squared distance, so the default of 0.1 accepts a scale about
    // 0.32 away, and the scale is left there without a final snap.
    if (glm::dot(off, off) <= _sqrTolerance) Arrive();
}

void ABScaler::Arrive() {
    // Copied because a handler of the reached signal may start another leg and change _nextState.
    const ABState reached = _nextState;
    if (!_loop) {
        IsRunning = false;
        StopUpdating();
        currentState_ = reached;
        FireReached(reached);
        return;
    }
    // A loop reports each end it touches but keeps CurrentState; the turn
    // taken with no turns left still sets the way back, then stops.
    FireReached(reached);
    // The count is read before it drops: with _loopCount 2 the arrivals see 2, 1 and 0, so the
    // object makes three legs before it stops.
    const int turnsLeft = LoopCount--;
    Head(reached == ABState::AState ? ABState::BState : ABState::AState);
    if (turnsLeft <= 0) {
        IsRunning = false;
        StopUpdating();
    }
}

}  // namespace Tweening
