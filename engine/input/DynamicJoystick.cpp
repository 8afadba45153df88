/*
 * Works out one direction per frame from the drag, the keys and scripted input, with later sources
 * overriding earlier ones.
 */
#include "engine/input/DynamicJoystick.h"

#include "engine/Engine.h"
#include "engine/content/TypeRegistry.h"
#include "engine/input/Input.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Component<DynamicJoystick>("DynamicJoystick")
                     .Field("_handleRange", &DynamicJoystick::_handleRange)
                     .Field("_deadZone", &DynamicJoystick::_deadZone));

void DynamicJoystick::Refresh() {
    Engine& e = Engine::Current();
    const uint64_t frame = e.GetClock().FrameCount();
    // Whoever calls first in a frame does the work; later calls keep that result.
    if (frame == refreshedFrame_) return;
    refreshedFrame_ = frame;
    const Input& in = e.GetInput();
    if (in.PointerPressedThisFrame()) origin_ = in.PointerPosition();
    visible_ = in.PointerHeld();
    glm::vec2 d(0);
    if (in.PointerHeld() && _handleRange > 0) {
        const glm::vec2 off = in.PointerPosition() - origin_;
        // With a range of 120, a drag 60 right and 30 up is off (60, -30) and gives (0.5, 0.25).
        d = glm::vec2(off.x, -off.y) / _handleRange;
        const float len = glm::length(d);
        if (len > 1) d /= len;
        if (len < _deadZone) d = glm::vec2(0);
    }
    const float keys = (in.KeyHeld(Key::Right) ? 1.0f : 0.0f) - (in.KeyHeld(Key::Left) ? 1.0f : 0.0f);
    // Keys replace only x; left and right together cancel out and leave the drag's x.
    if (keys != 0) d.x = keys;
    if (in.HasScriptedDirection()) d = in.ScriptedDirection();
    direction_ = d;
}

}  // namespace engine
