#pragma once
#include "engine/scene/Component.h"

namespace TriggerActions {

// A slow zone on the road (on a trigger collider): a car inside it drives
// _slow slower. Only colliders on the car layer (10) count.
class TriggerRail final : public engine::Component {
public:
    static constexpr int kCarLayer = 10;

    float _slow = 2;  // 0..3

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    void Awake() override;
};

}  // namespace TriggerActions
