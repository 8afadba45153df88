#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineWorld.h"

namespace Tests {

// An engine with one canvas for a screen size, and helpers that add
// rectangles and play pointer presses through the engine's input.
struct UiWorld {
    EngineWorld world;
    engine::Canvas* canvas;

    explicit UiWorld(glm::vec2 screen = {540, 960}) {
        world.engine.GetInput().SetScreenSize(screen);
        canvas = world.Scene().CreateObject("canvas").AddComponent<engine::Canvas>();
    }
    engine::Input& In() { return world.engine.GetInput(); }

    // A rectangle pinned at an anchor point of its parent (the canvas by default).
    engine::RectTransform* Rect(const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                                engine::SceneObject* parent = nullptr) {
        auto& o = world.Scene().CreateObject(name, parent ? &parent->GetTransform() : &canvas->GetTransform());
        auto* r = o.AddComponent<engine::RectTransform>();
        r->anchorMin = r->anchorMax = anchor;
        r->anchoredPosition = position;
        r->sizeDelta = size;
        return r;
    }
    void Layout() { canvas->Layout(In().ScreenSize()); }

    void Pointer(engine::InputEvent::Type type, glm::vec2 p) {
        engine::InputEvent e;
        e.type = type;
        e.position = p;
        In().Queue(e);
    }
    // One frame with a press, one with a release at the same point.
    void Tap(glm::vec2 p) {
        Pointer(engine::InputEvent::Type::PointerDown, p);
        world.Frames(1);
        Pointer(engine::InputEvent::Type::PointerUp, p);
        world.Frames(1);
    }
};

}  // namespace Tests
