#pragma once
#include <glm/glm.hpp>

#include "core/tweening/ABTweener.h"
#include "engine/scene/Object.h"

namespace engine {
class Renderer;
}

namespace Tweening {

// Tweens the colour of a renderer (a mesh or text renderer's own colour)
// between two colours, from whatever colour it has now. No delay; driven by
// the update delta. InOutBack has no colour step: the first update throws and
// the update system drops the tweener. Does not keep CurrentState.
class ABColorTweener final : public ABTweener {
public:
    engine::Ref<engine::Renderer> _graphicToTween;
    glm::vec4 _aColor{1.0f};
    glm::vec4 _bColor{1.0f};
    TweenType _tweenType = TweenType::Lerp;
    float _durationSpeed = 1.0f;  // a speed for MoveTowards, seconds otherwise

    // Squared 4-channel distance below which the colour has arrived.
    static constexpr float kArrivalSqrDistance = 9.9999994e-11f;

    void DoA() override;
    void DoB() override;
    void ForceA() override;
    void ForceB() override;

    void OnSystemUpdate(float deltaTime) override;

    // The colour a renderer is drawn with, or none for renderers without one.
    static glm::vec4* ColorOf(engine::Renderer& renderer);

private:
    void Go(ABState state);
    void Force(ABState state);

    ABState _nextState = ABState::AState;
    double _startTime = 0.0;
};

}  // namespace Tweening
