/*
 * Claims presses that land on the UI and turns the pointer's moves and release into handler
 * events. PointerDown uses HitTest to pick a handler and keeps it in pressed_ and handler_, which
 * are set and cleared together; PointerMove and PointerUp do nothing without them. The release
 * runs HitTest again to decide on a click.
 */
#include "engine/ui/UiEventSystem.h"

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

UiEventSystem::UiEventSystem(Scene& scene, Input& input) : scene_(scene), input_(input) {
    canvases_.reserve(64);
    input_.SetPointerRouter(this);
}

UiEventSystem::~UiEventSystem() { input_.SetPointerRouter(nullptr); }

bool UiEventSystem::HitTest(glm::vec2 position, PointerHandler*& handler, Component*& component) {
    handler = nullptr;
    component = nullptr;
    Canvas::InScene(scene_, canvases_);
    // Goes from the back, so the last canvas in the list gets the first chance.
    for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
        Canvas& canvas = **it;
        // Layout must precede the test, which would otherwise use rectangles from an older layout
        // or screen size.
        canvas.Layout(input_.ScreenSize());
        const Canvas::Item* item = canvas.HitTest(position);
        if (!item) continue;
        if (!item->interactable) return true;  // lands, but a non-interactable group takes no events
        // Climbs from the graphic to the canvas's own object, included, and stops at the first
        // enabled handler; a button thus receives presses on its label.
        for (const Transform* t = &item->graphic->GetTransform(); t; t = t->Parent()) {
            for (const auto& c : t->GetSceneObject().Components())
                if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->IsActiveAndEnabled()) {
                    handler = h;
                    component = c.get();
                    return true;
                }
            if (t == &canvas.GetTransform()) break;
        }
        // A target without a handler still claims the press, so a plain panel blocks the game
        // behind it.
        return true;
    }
    return false;
}

bool UiEventSystem::PointerDown(int finger, glm::vec2 position) {
    PointerHandler* h;
    Component* c;
    if (!HitTest(position, h, c)) return false;
    pressed_ = nullptr;
    handler_ = nullptr;
    dragging_ = false;
    event_ = {finger, position, position, glm::vec2(0)};
    if (h && h->Interactable()) {
        pressed_ = c;
        handler_ = h;
        h->OnPointerDown(event_);
    }
    return true;
}

void UiEventSystem::PointerMove(int, glm::vec2 position) {
    if (!pressed_) return;
    event_.delta = position - event_.position;
    // Updated even below the threshold, so a drag's first delta covers just the latest move. Press
    // at x 0, move to 6, then 12: the drag begins at 12 with delta 6.
    event_.position = position;
    if (!dragging_) {
        const glm::vec2 d = position - event_.pressPosition;
        if (glm::dot(d, d) < kDragThreshold * kDragThreshold) return;
        dragging_ = true;
        handler_->OnBeginDrag(event_);
    }
    handler_->OnDrag(event_);
}

void UiEventSystem::PointerUp(int, glm::vec2 position) {
    if (!pressed_) return;
    event_.delta = position - event_.position;
    event_.position = position;
    PointerHandler* released = handler_;
    // Cleared before the callbacks, so a press or move arriving during them does not find the old
    // press.
    pressed_ = nullptr;
    handler_ = nullptr;
    if (dragging_) released->OnEndDrag(event_);
    released->OnPointerUp(event_);
    PointerHandler* under;
    Component* c;
    // A drag that ends on its own handler also clicks.
    if (HitTest(position, under, c) && under == released && released->Interactable()) released->OnPointerClick(event_);
}

}  // namespace engine
