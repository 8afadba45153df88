#pragma once
#include "engine/scene/Component.h"

namespace engine {
class Animator;
}

namespace Animations {

// Drives the body animator of the character from the run's signals: flying
// from the jump, riding again once attached, the death phases when the road
// is touched, and everything off on ResetAnimation.
class PlayerAnimation final : public engine::Component {
public:
    engine::Animator* _animator = nullptr;  // the animator on this object when not set

protected:
    void Awake() override;

private:
    void ClearStates();
};

}  // namespace Animations
