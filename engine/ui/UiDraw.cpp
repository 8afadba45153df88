/*
 * Turns rectangles, free quads and glyphs from canvas units into overlay vertices in screen
 * pixels. Each shape checks whether it would be visible, converts its corners with ToScreen and
 * passes four vertices to Push, which appends two triangles to the caller's vector. Order of calls
 * is order in that vector.
 */
#include "engine/ui/UiDraw.h"

#include <algorithm>

namespace engine {

// Splits the quad along corner 0 to corner 2, so the corners must come in order around the shape.
void UiDraw::Push(const OverlayVertex v[4]) {
    out_.push_back(v[0]);
    out_.push_back(v[1]);
    out_.push_back(v[2]);
    out_.push_back(v[0]);
    out_.push_back(v[2]);
    out_.push_back(v[3]);
}

void UiDraw::Rect(const UiRect& r, const glm::vec4& color, float radius, float radialFill) {
    if (r.size.x <= 0 || r.size.y <= 0 || color.a <= 0 || radialFill <= 0) return;
    const glm::vec2 a = ToScreen(r.min), b = ToScreen(r.Max());
    // The y flip makes b.y smaller than a.y, so the sign is turned to keep the half height
    // positive.
    const glm::vec2 half = (b - a) * 0.5f * glm::vec2(1, -1);
    // At scale 0.5 a 200 by 80 rectangle has half size (50, 20); a radius of 100 becomes 50 pixels
    // and is capped at 20, a pill.
    const float px = std::min(radius * scale_, std::min(half.x, half.y));
    const bool round = px > 0 || radialFill < 1;
    const glm::vec4 shape(static_cast<float>(round ? OverlayMode::RoundRect : OverlayMode::Flat), px, half.x, half.y);
    const glm::vec2 fill(std::min(radialFill, 1.0f), 0);
    // One pixel of margin around a rounded shape so its smoothed edge is not cut off.
    const float m = round ? 1.0f : 0.0f;
    // The second pair is the corner's place relative to the centre, y up, and grows with the
    // margin while the half size in shape does not.
    const OverlayVertex v[4] = {
        {{a.x - m, a.y + m}, {-half.x - m, -half.y - m}, color, shape, fill},
        {{b.x + m, a.y + m}, {half.x + m, -half.y - m}, color, shape, fill},
        {{b.x + m, b.y - m}, {half.x + m, half.y + m}, color, shape, fill},
        {{a.x - m, b.y - m}, {-half.x - m, half.y + m}, color, shape, fill},
    };
    Push(v);
}

void UiDraw::Quad(const glm::vec2 corners[4], const glm::vec4& color) {
    if (color.a <= 0) return;
    OverlayVertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = ToScreen(corners[i]);
        v[i].color = color;
    }
    Push(v);
}

void UiDraw::Glyph(const UiRect& r, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color) {
    if (color.a <= 0) return;
    const glm::vec2 a = ToScreen(r.min), b = ToScreen(r.Max());
    const glm::vec4 shape(static_cast<float>(OverlayMode::Glyph), 0, 0, 0);
    // Atlas v runs downwards, so the bottom corners take uvMax.y and the top ones uvMin.y.
    const OverlayVertex v[4] = {
        {a, {uvMin.x, uvMax.y}, color, shape, {1, 0}},
        {{b.x, a.y}, {uvMax.x, uvMax.y}, color, shape, {1, 0}},
        {b, {uvMax.x, uvMin.y}, color, shape, {1, 0}},
        {{a.x, b.y}, {uvMin.x, uvMin.y}, color, shape, {1, 0}},
    };
    Push(v);
}

}  // namespace engine
