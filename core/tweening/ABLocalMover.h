#pragma once
#include <glm/glm.hpp>

#include "core/tweening/ABTweener.h"
#include "engine/scene/Object.h"

namespace engine {
class Transform;
}

namespace Tweening {

// Moves a transform between the local positions of two points, at a speed
// (or duration, for the time-based kinds) drawn anew for every leg. With
// _loop it goes back and forth for ever; _runSeparately sets it off towards B
// whenever the component is enabled. Does not keep CurrentState.
class ABLocalMover final : public ABTweener {
public:
    engine::Ref<engine::Transform> _objToMove;
    engine::Ref<engine::Transform> _pointA;
    engine::Ref<engine::Transform> _pointB;
    TweenType _tweenType = TweenType::MoveTowards;
    glm::vec2 _minMaxSpeed{2.0f, 2.0f};  // x to y, drawn per leg
    float _tolerance = 0.1f;
    // The arrival test reads only this; content that leaves it unset gets
    // _tolerance squared at creation.
    float _sqrTolerance = 0.0f;
    bool _loop = false;
    bool _runSeparately = false;

    // A call towards the state already set as destination while not running
    // does nothing (no OnStarted either).
    void DoA() override;
    void DoB() override;
    void ForceA() override;
    void ForceB() override;
    void Stop() override;

    void OnSystemUpdate(float deltaTime) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Go(ABState state);
    void StartLeg(ABState state);
    void Force(ABState state);

    bool _hasDestination = false;
    ABState _nextState = ABState::AState;
    float _speed = 0.0f;
    double _startTime = 0.0;
};

}  // namespace Tweening
