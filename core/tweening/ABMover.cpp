/*
 * Carries an object in world space to one of two points after an optional delay. A request copies
 * the chosen point, offset and delay into the running state and registers for updates; each update
 * counts the delay down, reads the point's position afresh and takes one step from where the
 * object is now. Arrival ends the updates before it is signalled, while Stop also drops the
 * destination.
 */
#include "core/tweening/ABMover.h"

#include "core/tweening/TweenExt.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace Tweening {

using engine::TypeRegistry;

LR_REGISTER_TYPE(TypeRegistry::Component<ABMover>("ABMover")
                     .Field("_objToMove", &ABMover::_objToMove)
                     .Field("_pointA", &ABMover::_pointA)
                     .Field("_pointB", &ABMover::_pointB)
                     .Field("_tweenType", &ABMover::_tweenType)
                     .Field("_duration", &ABMover::_duration)
                     .Field("_delayBeforeA", &ABMover::_delayBeforeA)
                     .Field("_delayBeforeB", &ABMover::_delayBeforeB)
                     .Field("_ignoreTimeScale", &ABMover::_ignoreTimeScale)
                     .Field("_tolerance", &ABMover::_tolerance)
                     .Field("_sqrTolerance", &ABMover::_sqrTolerance));

void ABMover::Awake() {
    if (_sqrTolerance == 0.0f) _sqrTolerance = _tolerance * _tolerance;
}

void ABMover::Go(ABState state) {
    const bool toA = state == ABState::AState;
    _nextState = state;
    _destination = toA ? _pointA : _pointB;
    _destinationOffset = toA ? PointAOffset : PointBOffset;
    _delay = toA ? _delayBeforeA : _delayBeforeB;
    // The delay is built into the start time, so time-based progress begins at 0 once it is over:
    // asked at 10 s with a delay of 0.5 and a duration of 2, progress is 0.5 at 11.5 s.
    _startTime = Now() + _delay;
    IsRunning = true;
    StartUpdating();
    OnStarted.Fire();
}

void ABMover::DoA() { Go(ABState::AState); }
void ABMover::DoB() { Go(ABState::BState); }

// Places the object on the point itself, without its offset. A running move
// stays registered.
void ABMover::Force(ABState state) {
    engine::Transform* point = (state == ABState::AState ? _pointA : _pointB).Get();
    if (!_objToMove || !point) return;
    _objToMove->SetPosition(point->Position());
    FireReached(state);
    OnComplete.Fire();
}

void ABMover::ForceA() { Force(ABState::AState); }
void ABMover::ForceB() { Force(ABState::BState); }

void ABMover::Stop() {
    IsRunning = false;
    _destination = nullptr;
    StopUpdating();
}

void ABMover::OnSystemUpdate(float deltaTime) {
    engine::Transform* point = _destination.Get();
    if (!_objToMove || !point) return;
    const float delta = _ignoreTimeScale ? EngineDelta() : deltaTime;
    // With a delay of 0.05 and updates of 0.02, the third update brings this to -0.01 and is the
    // first to move the object, using its whole delta.
    _delay -= delta;
    if (_delay > 0.0f) return;

    const glm::vec3 dest = point->Position() + _destinationOffset;
    const float progress = Progress(_tweenType, _duration, delta, _startTime);
    // Starting from the current position makes Lerp compound: progress of 0.25 and then 0.5 leaves
    // 0.75 × 0.5 = 0.375 of the way.
    const glm::vec3 pos = TweenExt::DoOperation(_tweenType, _objToMove->Position(), dest, progress);
    _objToMove->SetPosition(pos);

    const glm::vec3 off = pos - dest;
    if (glm::dot(off, off) <= _sqrTolerance) {
        IsRunning = false;
        StopUpdating();
        FireReached(_nextState);
        OnComplete.Fire();
    } else {
        OnTween.Fire();
    }
}

}  // namespace Tweening
