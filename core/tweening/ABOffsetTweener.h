#pragma once
#include <glm/glm.hpp>

#include "core/tweening/ABTweener.h"
#include "engine/scene/Object.h"

namespace engine {
class RectTransform;
}

namespace Tweening {

// Tweens a stretched rectangle's margins: each state gives the left/top and
// right/bottom insets, so a panel can grow from a strip to the full screen.
// The lower-left offset is the LeftTop vector and the upper-right offset the
// negated RightBottom vector. Always linear over _tweenDuration seconds of
// game time, from the offsets it had when told to go. Does not keep
// CurrentState; forcing fires no signal.
class ABOffsetTweener final : public ABTweener {
public:
    engine::Ref<engine::RectTransform> _rectTransform;
    glm::vec2 _ALeftTop{0.0f};
    glm::vec2 _ARightBottom{0.0f};
    glm::vec2 _BLeftTop{0.0f};
    glm::vec2 _BRightBottom{0.0f};
    float _tweenDuration = 1.0f;

    void DoA() override;
    void DoB() override;
    void ForceA() override;
    void ForceB() override;

    void OnSystemUpdate(float deltaTime) override;

    // The rectangle's offsets from its anchors' corners.
    static glm::vec2 OffsetMin(const engine::RectTransform& r);
    static glm::vec2 OffsetMax(const engine::RectTransform& r);

private:
    void Go(ABState state);
    void Force(ABState state);
    glm::vec2 TargetMin(ABState state) const { return state == ABState::AState ? _ALeftTop : _BLeftTop; }
    glm::vec2 TargetMax(ABState state) const { return -(state == ABState::AState ? _ARightBottom : _BRightBottom); }

    ABState _nextState = ABState::AState;
    glm::vec2 _fromMin{0.0f}, _fromMax{0.0f};
    double _startTime = 0.0;
};

}  // namespace Tweening
