#pragma once
#include "engine/scene/Component.h"

namespace PlayerControl {

// A trigger volume across the road where the tutorial's jump hint comes:
// the player's car (a car carrying the character) entering it fires ThirdStep.
class TutorialTriger final : public engine::Component {
public:
    static constexpr int kCarLayer = 10;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace PlayerControl
