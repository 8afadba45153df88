/*
 * Drives an object between two points in local space, one leg at a time. A request picks the end
 * to head for, draws a speed, notes the start time and registers for updates. Each update computes
 * and writes the new position, then tests its distance from the destination. On arrival the mover
 * leaves the update system or, when looping, sets up the opposite leg and stays registered.
 */
#include "core/tweening/ABLocalMover.h"

#include "core/tweening/TweenExt.h"
#include "engine/content/TypeRegistry.h"
#include "engine/random/Random.h"
#include "engine/scene/Transform.h"

namespace Tweening {

using engine::TypeRegistry;

LR_REGISTER_TYPE(TypeRegistry::Component<ABLocalMover>("ABLocalMover")
                     .Field("_objToMove", &ABLocalMover::_objToMove)
                     .Field("_pointA", &ABLocalMover::_pointA)
                     .Field("_pointB", &ABLocalMover::_pointB)
                     .Field("_tweenType", &ABLocalMover::_tweenType)
                     .Field("_minMaxSpeed", &ABLocalMover::_minMaxSpeed)
                     .Field("_tolerance", &ABLocalMover::_tolerance)
                     .Field("_sqrTolerance", &ABLocalMover::_sqrTolerance)
                     .Field("_loop", &ABLocalMover::_loop)
                     .Field("_runSeparately", &ABLocalMover::_runSeparately));

void ABLocalMover::Awake() {
    // Holding the square lets the update compare a dot product without a square root; a tolerance
    // of 0.1 becomes 0.01.
    if (_sqrTolerance == 0.0f) _sqrTolerance = _tolerance * _tolerance;
}

void ABLocalMover::OnEnable() {
    if (_runSeparately) DoB();
}

void ABLocalMover::StartLeg(ABState state) {
    _hasDestination = true;
    _nextState = state;
    _speed = engine::Random::Range(_minMaxSpeed.x, _minMaxSpeed.y);
    _startTime = Now();
}

void ABLocalMover::Go(ABState state) {
    // _nextState starts as AState, so _hasDestination keeps the first DoA from passing for a
    // repeat. During a running leg the same request starts over with a new speed and start time.
    if (_hasDestination && _nextState == state && !IsRunning) return;
    StartLeg(state);
    IsRunning = true;
    StartUpdating();
    OnStarted.Fire();
}

void ABLocalMover::DoA() { Go(ABState::AState); }
void ABLocalMover::DoB() { Go(ABState::BState); }

void ABLocalMover::Force(ABState state) {
    engine::Transform* point = (state == ABState::AState ? _pointA : _pointB).Get();
    // Tested before Stop, so a missing reference leaves a running move going.
    if (!_objToMove || !point) return;
    Stop();
    _objToMove->SetLocalPosition(point->LocalPosition());
    FireReached(state);
    OnComplete.Fire();
}

void ABLocalMover::ForceA() { Force(ABState::AState); }
void ABLocalMover::ForceB() { Force(ABState::BState); }

void ABLocalMover::Stop() {
    IsRunning = false;
    StopUpdating();
}

void ABLocalMover::OnSystemUpdate(float deltaTime) {
    if (!_objToMove || !_pointA || !_pointB) return;
    const bool toA = _nextState == ABState::AState;
    const glm::vec3 dest = (toA ? _pointA : _pointB)->LocalPosition();
    // Time-based kinds run from the other point, MoveTowards from where the object is.
    const glm::vec3 start = TweenExt::IsTowardsType(_tweenType) ? _objToMove->LocalPosition()
                                                                : (toA ? _pointB : _pointA)->LocalPosition();
    const float progress = Progress(_tweenType, _speed, deltaTime, _startTime);
    const glm::vec3 pos = TweenExt::DoOperation(_tweenType, start, dest, progress);
    _objToMove->SetLocalPosition(pos);

    const glm::vec3 off = pos - dest;
    if (glm::dot(off, off) > _sqrTolerance) {
        OnTween.Fire();
        return;
    }
    if (_loop) {
        FireReached(_nextState);
        OnComplete.Fire();
        // Comes after the signals and does not register again, so a handler that calls Stop ends
        // the loop.
        StartLeg(toA ? ABState::BState : ABState::AState);
        return;
    }
    // Leaves the update system before the signals go out, so a handler can send the object to the
    // other point and that move stays registered.
    IsRunning = false;
    StopUpdating();
    FireReached(_nextState);
    OnComplete.Fire();
}

}  // namespace Tweening
