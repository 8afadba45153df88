#pragma once
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

// An on-screen joystick that appears where the finger goes down: the
// direction is the finger's offset from that point over the handle range,
// clamped to length 1, and zero inside the dead zone. Arrow keys (and A/D)
// steer as a desktop aid; scripted directions override both. Screen y grows
// downwards, the direction's y grows upwards.
class DynamicJoystick final : public Component {
public:
    float _handleRange = 120;  // pixels for a full deflection
    float _deadZone = 0.1f;    // fraction of the range

    DynamicJoystick() { UseEngineCallbacks(kUpdate); }
    glm::vec2 Direction() const { return direction_; }
    bool Visible() const { return visible_; }
    glm::vec2 Origin() const { return origin_; }
    // Reads the pointer; runs in the engine's per-frame callback, and may be
    // called earlier in a frame by whoever needs the direction first.
    void Refresh();

protected:
    void Update() override { Refresh(); }

private:
    glm::vec2 direction_{0};
    glm::vec2 origin_{0};
    bool visible_ = false;
    uint64_t refreshedFrame_ = ~uint64_t(0);
};

}  // namespace engine
