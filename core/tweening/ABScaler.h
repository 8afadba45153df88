#pragma once
#include <glm/glm.hpp>

#include "core/tweening/ABTweener.h"
#include "engine/scene/Object.h"

namespace engine {
class Transform;
}

namespace Tweening {

// Tweens the local scale of a transform between two scales; used by the
// preview cells. With _loop it swings between the states, _loopCount turns.
class ABScaler final : public ABTweener {
public:
    engine::Ref<engine::Transform> _objToScale;
    glm::vec3 _scaleA{1.0f};
    glm::vec3 _scaleB{1.0f};
    TweenType _tweenType = TweenType::Lerp;
    float _durationToA = 1.0f;  // a speed for MoveTowards, seconds otherwise
    float _durationToB = 1.0f;
    float _delayBeforeA = 0.0f;
    float _delayBeforeB = 0.0f;
    bool _ignoreUpdateTimeScale = true;
    float _sqrTolerance = 0.1f;
    bool _loop = false;
    int _loopCount = 0;

    // Turns left in the current loop; DoA/DoB copy _loopCount here.
    int LoopCount = 0;

    const glm::vec3& ScaleA() const { return _scaleA; }
    const glm::vec3& ScaleB() const { return _scaleB; }
    void SetScaleA(const glm::vec3& s) { _scaleA = s; }
    void SetScaleB(const glm::vec3& s) { _scaleB = s; }

    void DoA() override;
    void DoB() override;
    void ForceA() override;
    void ForceB() override;
    void Stop() override;

    void OnSystemUpdate(float deltaTime) override;

private:
    void Head(ABState state);
    void Arrive();

    ABState _nextState = ABState::AState;
    double _startTime = 0.0;
    float _delay = 0.0f;
};

}  // namespace Tweening
