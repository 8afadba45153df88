#pragma once
#include <vector>

#include "engine/input/PointerRouter.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Canvas;
class Component;
class Input;
class Scene;

// Routes the primary pointer through the scene's canvases before the game
// sees it: a press on a pointer target (a graphic whose groups block the
// pointer) is claimed, so the game's pointer never sees it, and goes to the
// handler under it as press, drag, release and click. One per engine.
class UiEventSystem final : public PointerRouter {
public:
    // Movement in pixels past which a press becomes a drag.
    static constexpr float kDragThreshold = 10.0f;

    UiEventSystem(Scene& scene, Input& input);
    ~UiEventSystem() override;
    UiEventSystem(const UiEventSystem&) = delete;
    UiEventSystem& operator=(const UiEventSystem&) = delete;

    bool PointerDown(int finger, glm::vec2 position) override;
    void PointerMove(int finger, glm::vec2 position) override;
    void PointerUp(int finger, glm::vec2 position) override;

    // The handler and component under a screen point, laying the canvases
    // out for the input's screen size; false when no pointer target is there.
    bool HitTest(glm::vec2 position, PointerHandler*& handler, Component*& component);

private:
    Scene& scene_;
    Input& input_;
    std::vector<Canvas*> canvases_;
    Ref<Component> pressed_;  // the handler's component; none when the press hit no handler
    PointerHandler* handler_ = nullptr;
    PointerEventData event_;
    bool dragging_ = false;
};

}  // namespace engine
