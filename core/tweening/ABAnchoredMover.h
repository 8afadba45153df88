#pragma once
#include <glm/glm.hpp>

#include "core/tweening/ABTweener.h"
#include "engine/scene/Object.h"

namespace engine {
class RectTransform;
}

namespace Tweening {

// Slides a UI rectangle's anchored position between two positions (the x
// and y of InitialA and DestinationB), on the update delta. Time-based kinds
// run from the other state's position, MoveTowards from where it is now.
class ABAnchoredMover final : public ABTweener {
public:
    engine::Ref<engine::RectTransform> _objToMove;
    glm::vec3 InitialA{0.0f};
    glm::vec3 DestinationB{0.0f};
    TweenType _tweenType = TweenType::Lerp;
    float _movementSpeed = 2.0f;  // a speed for MoveTowards, seconds otherwise
    float _delayBeforeA = 0.0f;
    float _delayBeforeB = 0.0f;
    float _sqrTolerance = 0.0f;

    void DoA() override;
    void DoB() override;
    // Places the rectangle, keeps the state and fires its signal; a running
    // slide stays registered and carries on from there.
    void ForceA() override;
    void ForceB() override;
    void Stop() override;

    void OnSystemUpdate(float deltaTime) override;

private:
    void Go(ABState state);
    void Force(ABState state);
    glm::vec2 PositionOf(ABState state) const;

    ABState _nextState = ABState::AState;
    double _startTime = 0.0;
    float _delay = 0.0f;
};

}  // namespace Tweening
