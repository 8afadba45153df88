#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/UiKinds.h"
#include "engine/ui/UiDraw.h"

namespace engine {

class Graphic;
class Scene;

// The root of a screen-space UI: its object's descendants with rectangles
// are laid out in canvas units of a portrait reference resolution and scaled
// to the screen. matchWidthOrHeight blends between fitting the reference
// width (0) and height (1), in log space, so a 540x960 and a 1080x1920
// screen show the same picture at half and full scale. Drawn after the 3D
// scene, canvases of higher sortOrder on top.
class Canvas final : public Component {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;

    Canvas();
    ~Canvas() override;

    // One laid-out graphic with what the canvas groups above it say.
    struct Item {
        Graphic* graphic;
        UiRect rect;  // canvas units, scaled
        float scale;
        float alpha;
        bool interactable;
        bool blocksPointer;
    };

    // Lays the hierarchy out for a screen size in pixels: fills every
    // RectTransform's canvas rectangle and the draw list. Runs at each draw and
    // each press (headless too), allocating nothing once the list has grown.
    void Layout(glm::vec2 screenPixels);
    // The graphics in draw order, as last laid out.
    const std::vector<Item>& Items() const { return items_; }
    float ScaleFactor() const { return scale_; }
    // The canvas's size in canvas units (the screen divided by the scale).
    glm::vec2 Size() const { return size_; }
    glm::vec2 ScreenToCanvas(glm::vec2 screen) const { return {screen.x / scale_, (screenHeight_ - screen.y) / scale_}; }
    glm::vec2 CanvasToScreen(glm::vec2 canvas) const { return {canvas.x * scale_, screenHeight_ - canvas.y * scale_}; }

    // The topmost pointer target under a screen point among the laid-out
    // graphics whose groups block the pointer, or none.
    const Item* HitTest(glm::vec2 screen) const;
    // Adds the laid-out graphics' quads to an overlay list.
    void Build(std::vector<OverlayVertex>& out) const;

    // Every canvas in existence; by sortOrder for one scene.
    static const std::vector<Canvas*>& All();
    static void InScene(const Scene& scene, std::vector<Canvas*>& out);

private:
    struct Inherited {
        glm::vec2 offset;
        float scale;
        float alpha;
        bool interactable, blocks;
    };
    void Visit(class Transform& t, const UiRect& parentLocal, const Inherited& in);

    std::vector<Item> items_;
    const class Camera* camera_ = nullptr;  // for world-anchored widgets
    float scale_ = 1, screenHeight_ = 0;
    glm::vec2 size_{0.0f};
};

}  // namespace engine
