#pragma once
#include "core/update/Updatables.h"
#include "engine/scene/Component.h"

namespace GM {

// Advances the 3D physics world from the update loop's fixed tick:
// the world never steps on its own, this is the one place that steps it.
// Paused, the update loop hands 0 and the world stands still, unless
// IgnoreTimeScale is set (the car preview under the paused menu).
class PhysicsSimulator final : public engine::Component, public UpdateSys::IFixedUpdatable {
public:
    // Set by the car preview screen; persists across scenes.
    static inline bool IgnoreTimeScale = false;

    // Seconds of simulated time owed.
    float _timer = 0.0f;

    void OnSystemFixedUpdate(float deltaTime) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace GM
