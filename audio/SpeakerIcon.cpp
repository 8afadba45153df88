/*
 * Draws the speaker in a unit square that is scaled to the shorter side of the rectangle and
 * centred in it. The box and the cone appear in both states; the flag picks between waves and
 * cross.
 */
#include "audio/SpeakerIcon.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"

namespace Audio {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<SpeakerIcon>("SpeakerIcon")
                     .Field("color", &SpeakerIcon::color)
                     .Field("pointerTarget", &SpeakerIcon::pointerTarget)
                     .Field("on", &SpeakerIcon::on));

namespace {

// Shifts both ends half the width to either side along the normal to make a quad. The ends must
// differ, since a zero vector has no direction to normalize.
void Stroke(engine::UiDraw& draw, glm::vec2 a, glm::vec2 b, float width, const glm::vec4& color) {
    const glm::vec2 d = glm::normalize(b - a);
    const glm::vec2 n = glm::vec2(-d.y, d.x) * (width * 0.5f);
    const glm::vec2 q[4] = {a - n, b - n, b + n, a + n};
    draw.Quad(q, color);
}

}  // namespace

void SpeakerIcon::Build(engine::UiDraw& draw, const engine::UiRect& rect, float, float alpha) {
    const glm::vec4 c = DrawColor(alpha);
    // In a 200 by 100 rectangle s is 100 and the square starts 50 in from the side.
    const float s = std::min(rect.size.x, rect.size.y);
    const glm::vec2 o = rect.Center() - glm::vec2(s * 0.5f);
    auto at = [&](float x, float y) { return o + glm::vec2(x, y) * s; };
    // The magnet box and the cone opening to the right.
    draw.Rect({at(0.10f, 0.38f), glm::vec2(0.16f, 0.24f) * s}, c);
    // The narrow side matches the box's edge at x = 0.10 + 0.16 = 0.26, from y 0.38 to 0.62, so
    // the two shapes join.
    const glm::vec2 cone[4] = {at(0.26f, 0.38f), at(0.50f, 0.16f), at(0.50f, 0.84f), at(0.26f, 0.62f)};
    draw.Quad(cone, c);
    const float w = s * 0.07f;
    if (on) {
        // Two arcs of sound, each as three short strokes.
        for (float r : {0.16f, 0.30f}) {
            const glm::vec2 centre = at(0.52f, 0.5f);
            // The points mirror each other about y = 0.5; the arcs reach x = 0.68 and 0.82.
            const glm::vec2 p0 = centre + glm::vec2(r * 0.55f, -r * 0.85f) * s;
            const glm::vec2 p1 = centre + glm::vec2(r, -r * 0.3f) * s;
            const glm::vec2 p2 = centre + glm::vec2(r, r * 0.3f) * s;
            const glm::vec2 p3 = centre + glm::vec2(r * 0.55f, r * 0.85f) * s;
            Stroke(draw, p0, p1, w, c);
            Stroke(draw, p1, p2, w, c);
            Stroke(draw, p2, p3, w, c);
        }
    } else {
        Stroke(draw, at(0.60f, 0.34f), at(0.88f, 0.66f), w, c);
        Stroke(draw, at(0.60f, 0.66f), at(0.88f, 0.34f), w, c);
    }
}

}  // namespace Audio
