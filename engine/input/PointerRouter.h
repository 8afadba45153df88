#pragma once
#include <glm/glm.hpp>

namespace engine {

// Sees the primary pointer's events before the game does (the UI toolkit is
// one). A press it claims belongs to it until that finger lifts: the game's
// pointer sees neither the press, the drag nor the release. Called from
// Input::BeginFrame, positions in screen pixels (top-left origin).
class PointerRouter {
public:
    virtual ~PointerRouter() = default;
    // True claims the press.
    virtual bool PointerDown(int finger, glm::vec2 position) = 0;
    virtual void PointerMove(int finger, glm::vec2 position) = 0;
    virtual void PointerUp(int finger, glm::vec2 position) = 0;
};

}  // namespace engine
