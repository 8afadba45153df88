/*
 * Moves a UI rectangle between two anchored positions after an optional wait. Go notes the target
 * and registers for updates; each update counts down the wait, then writes a new position until it
 * is close enough to the target. Arrival unregisters, records the state and fires its signal,
 * while Force does the last two at once.
 */
#include "core/tweening/ABAnchoredMover.h"

#include "core/tweening/TweenExt.h"
#include "engine/content/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace Tweening {

using engine::TypeRegistry;

LR_REGISTER_TYPE(TypeRegistry::Component<ABAnchoredMover>("ABAnchoredMover")
                     .Field("_objToMove", &ABAnchoredMover::_objToMove)
                     .Field("InitialA", &ABAnchoredMover::InitialA)
                     .Field("DestinationB", &ABAnchoredMover::DestinationB)
                     .Field("_tweenType", &ABAnchoredMover::_tweenType)
                     .Field("_movementSpeed", &ABAnchoredMover::_movementSpeed)
                     .Field("_delayBeforeA", &ABAnchoredMover::_delayBeforeA)
                     .Field("_delayBeforeB", &ABAnchoredMover::_delayBeforeB)
                     .Field("_sqrTolerance", &ABAnchoredMover::_sqrTolerance));

glm::vec2 ABAnchoredMover::PositionOf(ABState state) const {
    const glm::vec3& p = state == ABState::AState ? InitialA : DestinationB;
    return {p.x, p.y};
}

void ABAnchoredMover::Go(ABState state) {
    _nextState = state;
    _delay = state == ABState::AState ? _delayBeforeA : _delayBeforeB;
    // The start time lies at the end of the wait, so the wait does not count as progress: at time
    // 10 with a delay of 0.5 it is 10.5.
    _startTime = Now() + _delay;
    IsRunning = true;
    StartUpdating();
}

void ABAnchoredMover::DoA() { Go(ABState::AState); }
void ABAnchoredMover::DoB() { Go(ABState::BState); }

void ABAnchoredMover::Force(ABState state) {
    if (engine::RectTransform* r = _objToMove.Get()) r->anchoredPosition = PositionOf(state);
    // State and signal follow even when there is no rectangle to place.
    currentState_ = state;
    FireReached(state);
}

void ABAnchoredMover::ForceA() { Force(ABState::AState); }
void ABAnchoredMover::ForceB() { Force(ABState::BState); }

void ABAnchoredMover::Stop() {
    IsRunning = false;
    StopUpdating();
}

void ABAnchoredMover::OnSystemUpdate(float deltaTime) {
    engine::RectTransform* r = _objToMove.Get();
    // Without a rectangle the wait does not run down either, and the mover stays registered.
    if (!r) return;
    _delay -= deltaTime;
    if (_delay > 0.0f) return;
    const ABState other = _nextState == ABState::AState ? ABState::BState : ABState::AState;
    const glm::vec2 dest = PositionOf(_nextState);
    const glm::vec2 start = TweenExt::IsTowardsType(_tweenType) ? r->anchoredPosition : PositionOf(other);
    const float progress = Progress(_tweenType, _movementSpeed, deltaTime, _startTime);
    r->anchoredPosition = TweenExt::DoOperation(_tweenType, start, dest, progress);
    const glm::vec2 off = r->anchoredPosition - dest;
    // Both sides are squared: a tolerance of 4 accepts a distance of 2. Equality has to count, or
    // the default of 0 could not be met even exactly on the target.
    if (glm::dot(off, off) <= _sqrTolerance) {
        IsRunning = false;
        // Stopping comes before the signal, so a handler that starts the next slide keeps it
        // running.
        StopUpdating();
        currentState_ = _nextState;
        FireReached(_nextState);
    }
}

}  // namespace Tweening
