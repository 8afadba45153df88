/*
 * Draws an image from rounded rectangles and thick strokes, and reads its shape and fill method
 * from JSON names. Build folds tint and group alpha into one colour, applies the fill, then picks
 * the drawing for the shape. Icons are laid out in fractions of the largest centred square, so
 * they keep their proportions in a rectangle of any aspect.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/content/TypeRegistry.h"

namespace engine {

// Both codecs stand ahead of the type registration because a specialisation has to be declared
// before its first use.
template <>
struct FieldCodec<Image::Shape> {
    static void Read(const nlohmann::json& v, Image::Shape& out, ReadContext& ctx) {
        // A new shape needs a row here, its name in the message below and a case in Build.
        static constexpr std::pair<std::string_view, Image::Shape> kNames[] = {
            {"rect", Image::Shape::Rect}, {"roundedRect", Image::Shape::RoundedRect}, {"circle", Image::Shape::Circle},
            {"coin", Image::Shape::Coin}, {"check", Image::Shape::Check}, {"lock", Image::Shape::Lock},
            {"arrowLeft", Image::Shape::ArrowLeft}, {"arrowRight", Image::Shape::ArrowRight}};
        // Names match exactly, case included. A value that is no string, or matches no row,
        // reaches Fail and leaves `out` untouched.
        if (v.is_string())
            for (const auto& [name, shape] : kNames)
                if (v.get<std::string>() == name) {
                    out = shape;
                    return;
                }
        ctx.Fail(
            "expected one of \"rect\", \"roundedRect\", \"circle\", \"coin\", \"check\", \"lock\", \"arrowLeft\", "
            "\"arrowRight\"");
    }
};

template <>
struct FieldCodec<Image::Fill> {
    static void Read(const nlohmann::json& v, Image::Fill& out, ReadContext& ctx) {
        static constexpr std::pair<std::string_view, Image::Fill> kNames[] = {
            {"none", Image::Fill::None}, {"horizontal", Image::Fill::Horizontal}, {"radial", Image::Fill::Radial}};
        if (v.is_string())
            for (const auto& [name, fill] : kNames)
                if (v.get<std::string>() == name) {
                    out = fill;
                    return;
                }
        ctx.Fail("expected one of \"none\", \"horizontal\", \"radial\"");
    }
};

LR_REGISTER_TYPE(TypeRegistry::Component<Image>("Image")
                     .Field("color", &Image::color)
                     .Field("pointerTarget", &Image::pointerTarget)
                     .Field("shape", &Image::shape)
                     .Field("cornerRadius", &Image::cornerRadius)
                     .Field("fillMethod", &Image::fillMethod)
                     .Field("fillAmount", &Image::fillAmount));

namespace {

// Alpha is left alone, so the darker parts fade together with the rest of the icon.
glm::vec4 Shade(const glm::vec4& c, float k) { return {glm::vec3(c) * k, c.a}; }

// A thick stroke from a to b, in canvas units.
void Stroke(UiDraw& draw, glm::vec2 a, glm::vec2 b, float width, const glm::vec4& color) {
    const glm::vec2 d = glm::normalize(b - a);
    // Half the width, at right angles to the stroke. From (0,0) to (10,0) with width 2, n is
    // (0,1); once the caps are added the quad spans x -1 to 11 and y -1 to 1, its corners listed
    // in order round the outline.
    const glm::vec2 n = glm::vec2(-d.y, d.x) * (width * 0.5f);
    // Square caps, so the two strokes of a check meet without a notch.
    a -= d * (width * 0.5f);
    b += d * (width * 0.5f);
    const glm::vec2 q[4] = {a - n, b - n, b + n, a + n};
    draw.Quad(q, color);
}

}  // namespace

void Image::Build(UiDraw& draw, const UiRect& rect, float scale, float alpha) {
    const glm::vec4 c = DrawColor(alpha);
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    UiRect r = rect;
    // The minimum corner stays put, so the cut comes off the right: a 200-wide bar at 0.25 is 50
    // wide.
    if (fillMethod == Fill::Horizontal) r.size.x *= fill;
    const float radial = fillMethod == Fill::Radial ? fill : 1.0f;
    // A 300x100 rectangle gives a side of 100, starting 100 in from its left edge.
    const float side = std::min(r.size.x, r.size.y);
    const UiRect square{r.Center() - glm::vec2(side * 0.5f), glm::vec2(side)};
    switch (shape) {
        case Shape::Rect:
            draw.Rect(r, c, 0, radial);
            break;
        case Shape::RoundedRect:
            // The rectangle arrives already scaled but the radius does not: 24 at scale 0.5 has to
            // be drawn as 12.
            draw.Rect(r, c, cornerRadius * scale, radial);
            break;
        case Shape::Circle:
            // A radius of half the side rounds the square into a full circle.
            draw.Rect(square, c, side * 0.5f, radial);
            break;
        case Shape::Coin: {
            // A rim, a darker face and an upright bar: reads as a coin at any size.
            draw.Rect(square, c, side * 0.5f, radial);
            // With a side of 100 the face is 74 wide, which leaves a rim of 13 all round.
            const float face = side * 0.74f;
            draw.Rect({square.Center() - glm::vec2(face * 0.5f), glm::vec2(face)}, Shade(c, 0.82f), face * 0.5f, radial);
            const glm::vec2 bar(side * 0.16f, side * 0.44f);
            // The bar is drawn without a sweep, so it appears only when the coin is complete.
            if (radial >= 1) draw.Rect({square.Center() - bar * 0.5f, bar}, c, bar.x * 0.5f);
            break;
        }
        case Shape::Check: {
            const glm::vec2 o = square.min;
            const float s = side, w = side * 0.16f;
            // Canvas y grows upwards: the first stroke falls to the corner at (0.40, 0.28) and the
            // second climbs from that same point, which both must share to join.
            Stroke(draw, o + glm::vec2(0.16f, 0.52f) * s, o + glm::vec2(0.40f, 0.28f) * s, w, c);
            Stroke(draw, o + glm::vec2(0.40f, 0.28f) * s, o + glm::vec2(0.84f, 0.76f) * s, w, c);
            break;
        }
        case Shape::Lock: {
            // A shackle of three strokes over a rounded body with a keyhole.
            const glm::vec2 o = square.min;
            const float s = side, w = side * 0.11f;
            // The uprights' caps end at 0.855 and the crossbar starts at 0.805, so they overlap,
            // and their outer edges line up at 0.245 and 0.755. The feet start at 0.445, below the
            // body's top at 0.56, so the body drawn afterwards covers them.
            Stroke(draw, o + glm::vec2(0.30f, 0.50f) * s, o + glm::vec2(0.30f, 0.80f) * s, w, c);
            Stroke(draw, o + glm::vec2(0.70f, 0.50f) * s, o + glm::vec2(0.70f, 0.80f) * s, w, c);
            Stroke(draw, o + glm::vec2(0.30f, 0.86f) * s, o + glm::vec2(0.70f, 0.86f) * s, w, c);
            draw.Rect({o + glm::vec2(0.14f, 0.06f) * s, glm::vec2(0.72f, 0.50f) * s}, c, s * 0.08f);
            const glm::vec2 hole(s * 0.10f, s * 0.20f);
            draw.Rect({o + glm::vec2(0.5f, 0.30f) * s - hole * 0.5f, hole}, Shade(c, 0.35f), hole.x * 0.5f);
            break;
        }
        case Shape::ArrowLeft:
        case Shape::ArrowRight: {
            // A chevron pointing out of the screen's middle.
            const glm::vec2 o = square.min;
            const float s = side, w = side * 0.16f;
            // The two arrows mirror each other about 0.5: 0.30 against 0.70 for the tip, 0.66
            // against 0.34 for the arm ends. Change them in pairs to keep both the same size.
            const float tip = shape == Shape::ArrowLeft ? 0.30f : 0.70f;
            const float back = shape == Shape::ArrowLeft ? 0.66f : 0.34f;
            Stroke(draw, o + glm::vec2(back, 0.86f) * s, o + glm::vec2(tip, 0.5f) * s, w, c);
            Stroke(draw, o + glm::vec2(tip, 0.5f) * s, o + glm::vec2(back, 0.14f) * s, w, c);
            break;
        }
    }
}

}  // namespace engine
