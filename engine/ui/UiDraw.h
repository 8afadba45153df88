#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderList.h"

namespace engine {

// A rectangle in canvas units: origin at the canvas's bottom-left, y up.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + size * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

// Writes overlay quads for one canvas, turning canvas units into screen
// pixels (top-left origin, y down).
class UiDraw {
public:
    UiDraw(std::vector<OverlayVertex>& out, float scale, float screenHeight)
        : out_(out), scale_(scale), screenHeight_(screenHeight) {}

    glm::vec2 ToScreen(glm::vec2 canvas) const { return {canvas.x * scale_, screenHeight_ - canvas.y * scale_}; }
    float Scale() const { return scale_; }

    // A filled rectangle; with a radius, rounded corners (a radius of half
    // the short side makes a circle or a pill). radialFill < 1 keeps only that
    // share of the shape, clockwise from the top.
    void Rect(const UiRect& r, const glm::vec4& color, float radius = 0, float radialFill = 1);
    // Any four corners in canvas units (counter-clockwise from bottom-left), flat.
    void Quad(const glm::vec2 corners[4], const glm::vec4& color);
    // A glyph: a rectangle in canvas units and its atlas uv (uvMin is the top-left).
    void Glyph(const UiRect& r, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color);

private:
    void Push(const OverlayVertex v[4]);
    std::vector<OverlayVertex>& out_;
    float scale_, screenHeight_;
};

}  // namespace engine
