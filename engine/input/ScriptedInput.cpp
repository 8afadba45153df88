/*
 * Feeds timed events to Input through an index that only moves forward, so each step is queued
 * once. A skipped frame's steps go out on the next Deliver, and the scan stops at the first step
 * not yet due.
 */
#include "engine/input/ScriptedInput.h"

namespace engine {

void ScriptedInput::Press(uint64_t frame, glm::vec2 pos) {
    InputEvent e;
    e.type = InputEvent::Type::PointerDown;
    e.position = pos;
    Add(frame, e);
}

void ScriptedInput::Release(uint64_t frame, glm::vec2 pos) {
    InputEvent e;
    e.type = InputEvent::Type::PointerUp;
    e.position = pos;
    Add(frame, e);
}

void ScriptedInput::Steer(uint64_t frame, glm::vec2 direction) {
    InputEvent e;
    e.type = InputEvent::Type::Joystick;
    e.direction = direction;
    Add(frame, e);
}

void ScriptedInput::Deliver(uint64_t frame, Input& input) {
    while (next_ < steps_.size() && steps_[next_].frame <= frame) input.Queue(steps_[next_++].event);
}

}  // namespace engine
