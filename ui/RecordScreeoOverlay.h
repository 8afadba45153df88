#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class UiAnimator;
}

namespace UI {

// The "NEW BEST" moment of the results screen: the screen's own animation
// calls NewRecordAnimation, which plays the second part only when this run
// beat the record the player had before it.
class RecordScreeoOverlay final : public engine::Component {
public:
    static constexpr const char* kNewRecordClip = "Result_ScreenPart_Two_Animation";

    engine::Ref<engine::UiAnimator> _animation;

    void NewRecordAnimation();

protected:
    void Awake() override;
};

}  // namespace UI
