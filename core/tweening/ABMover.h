#pragma once
#include <glm/glm.hpp>

#include "core/tweening/ABTweener.h"
#include "engine/scene/Object.h"

namespace engine {
class Transform;
}

namespace Tweening {

// Moves a transform in world space to one of two points (each plus its
// offset), following the point if it moves. Fires OnStarted when set off,
// OnTween on every update that does not arrive, then the reached signal and
// OnComplete on arrival. Does not keep CurrentState.
class ABMover final : public ABTweener {
public:
    engine::Ref<engine::Transform> _objToMove;
    engine::Ref<engine::Transform> _pointA;
    engine::Ref<engine::Transform> _pointB;
    TweenType _tweenType = TweenType::Lerp;
    float _duration = 2.0f;  // a speed for MoveTowards, seconds otherwise
    float _delayBeforeA = 0.0f;
    float _delayBeforeB = 0.0f;
    bool _ignoreTimeScale = false;
    float _tolerance = 0.1f;
    // The arrival test reads only this; content that leaves it unset gets
    // _tolerance squared at creation.
    float _sqrTolerance = 0.0f;

    glm::vec3 PointAOffset{0.0f};
    glm::vec3 PointBOffset{0.0f};

    void DoA() override;
    void DoB() override;
    void ForceA() override;
    void ForceB() override;
    // Stops where the object is and forgets the destination.
    void Stop() override;

    void OnSystemUpdate(float deltaTime) override;

protected:
    void Awake() override;

private:
    void Go(ABState state);
    void Force(ABState state);

    engine::Ref<engine::Transform> _destination;
    glm::vec3 _destinationOffset{0.0f};
    ABState _nextState = ABState::AState;
    double _startTime = 0.0;
    float _delay = 0.0f;
};

}  // namespace Tweening
