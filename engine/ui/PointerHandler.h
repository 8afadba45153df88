#pragma once
#include <glm/glm.hpp>

namespace engine {

// One pointer event as the UI hands it on; positions in screen pixels.
struct PointerEventData {
    int finger = 0;
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec2 delta{0.0f};  // since the last drag event
};

// A component that takes pointer events from the UI. The press goes to the
// nearest handler at or above the topmost pointer target under it; that
// handler then gets the drag and the release, and a click when the release
// lands on the same handler. Events arrive as the frame begins.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // False makes presses land (and be kept from the game) without events.
    virtual bool Interactable() const { return true; }
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace engine
