#pragma once
#include <cstddef>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

// A timed list of input events, delivered at the start of the frame whose
// number reaches each event's frame: tests and replays drive the game
// through the same path as a finger.
class ScriptedInput {
public:
    struct Step {
        uint64_t frame;
        InputEvent event;
    };
    void Add(uint64_t frame, const InputEvent& e) { steps_.push_back({frame, e}); }
    void Press(uint64_t frame, glm::vec2 pos = {270, 700});
    void Release(uint64_t frame, glm::vec2 pos = {270, 700});
    void Steer(uint64_t frame, glm::vec2 direction);

    // Queues every step due by this frame (steps must be added in order).
    void Deliver(uint64_t frame, Input& input);
    bool Done() const { return next_ >= steps_.size(); }

private:
    std::vector<Step> steps_;
    size_t next_ = 0;
};

}  // namespace engine
