/*
 * Lays a string out as glyph quads relative to its rectangle's bottom-left, then writes them as
 * overlay glyphs with shadow and outline. Layout comes first, through Prepare, with the unscaled
 * size, and fills quads_, bounds_ and setSize_. Build reads those quads and applies scale and
 * colours; it does not lay out, so it draws the string as it was at the last Layout. Font metrics
 * are in baked pixels, and one factor turns them into canvas units.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/content/TypeRegistry.h"

namespace engine {

template <>
struct FieldCodec<UiFace> {
    static void Read(const nlohmann::json& v, UiFace& out, ReadContext& ctx) {
        // ParseFace leaves out untouched for an unknown name, so the field keeps the value it had.
        if (!v.is_string() || !UiFont::ParseFace(v.get<std::string>(), out)) ctx.Fail("expected \"display\" or \"label\"");
    }
};

template <>
struct FieldCodec<Text::Align> {
    static void Read(const nlohmann::json& v, Text::Align& out, ReadContext& ctx) {
        // One table serves both axes, so "left" and "bottom" both read as Start. An unknown name
        // leaves the field as it was.
        static constexpr std::pair<std::string_view, Text::Align> kNames[] = {
            {"start", Text::Align::Start}, {"left", Text::Align::Start},   {"bottom", Text::Align::Start},
            {"center", Text::Align::Center}, {"end", Text::Align::End},   {"right", Text::Align::End},
            {"top", Text::Align::End}};
        if (v.is_string())
            for (const auto& [name, a] : kNames)
                if (v.get<std::string>() == name) {
                    out = a;
                    return;
                }
        ctx.Fail("expected \"left\", \"center\" or \"right\" (\"bottom\", \"center\" or \"top\")");
    }
};

LR_REGISTER_TYPE(TypeRegistry::Component<Text>("Text")
                     .Field("text", &Text::text)
                     .Field("color", &Text::color)
                     .Field("pointerTarget", &Text::pointerTarget)
                     .Field("face", &Text::face)
                     .Field("fontSize", &Text::fontSize)
                     .Field("horizontal", &Text::horizontal)
                     .Field("vertical", &Text::vertical)
                     .Field("shrinkToFit", &Text::shrinkToFit)
                     .Field("reserveGlyphs", &Text::reserveGlyphs)
                     .Field("outlineColor", &Text::outlineColor)
                     .Field("outlineWidth", &Text::outlineWidth)
                     .Field("shadowColor", &Text::shadowColor)
                     .Field("shadowOffset", &Text::shadowOffset));

void Text::Awake() {
    if (reserveGlyphs <= 0) return;
    quads_.reserve(static_cast<size_t>(reserveGlyphs));
    // Layout assigns text into laidText_, so both strings need the room; reserving one alone would
    // still allow an allocation when the other grows.
    laidText_.reserve(static_cast<size_t>(reserveGlyphs));
    text.reserve(static_cast<size_t>(reserveGlyphs));
}

namespace {

// The share of the spare space that goes before the content: 0, a half or all of it.
float AlignShare(Text::Align a) { return a == Text::Align::Start ? 0.0f : a == Text::Align::Center ? 0.5f : 1.0f; }

// Calls f once per line, without the newline. An empty string still gives one empty line, and a
// trailing newline gives an empty last line, so the line count is at least 1.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        f(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

}  // namespace

float Text::Measure(UiFace face, std::string_view text, float size) {
    const UiFont& font = UiFont::Get(face);
    if (!font.Loaded()) return 0;
    float widest = 0;
    ForEachLine(text, [&](std::string_view line) { widest = std::max(widest, font.Measure(line)); });
    // The font measures at its baked size, so the width is scaled by size over line height: 400
    // font pixels at size 60 with line height 120 is 200 units.
    return widest * size / font.LineHeight();
}

void Text::Layout(glm::vec2 rectSize) {
    // Colours, outline and shadow are not compared because Build reads them afresh on each call. A
    // new field that moves glyphs must be added both here and to the copies below, or changing it
    // would have no effect.
    if (rectSize == laidSize_ && text == laidText_ && face == laidFace_ && fontSize == laidFontSize_ &&
        horizontal == laidH_ && vertical == laidV_ && shrinkToFit == laidShrink_)
        return;
    laidSize_ = rectSize;
    laidText_ = text;
    laidFace_ = face;
    laidFontSize_ = fontSize;
    laidH_ = horizontal;
    laidV_ = vertical;
    laidShrink_ = shrinkToFit;
    ++layouts_;
    // Clearing keeps the vector's capacity, so the room reserved in Awake is reused.
    quads_.clear();
    bounds_ = {};
    const UiFont& font = UiFont::Get(face);
    if (!font.Loaded() || fontSize <= 0) return;

    int lines = 0;
    float widest = 0;
    ForEachLine(text, [&](std::string_view line) {
        ++lines;
        widest = std::max(widest, font.Measure(line));
    });
    // Canvas units per font pixel: fontSize is the line height.
    float k = fontSize / font.LineHeight();
    // Width is fitted first, then height with the factor already reduced, so each step can only
    // lower k. With fontSize 60, line height 120 and two lines, the widest 800, k starts at 0.5; a
    // 300 by 60 rectangle lowers it to 0.375 for width, then to 0.25 for height, a set size of 30.
    // A negative rectangle size counts as 0.
    if (shrinkToFit) {
        if (widest * k > rectSize.x && widest > 0) k = std::max(rectSize.x, 0.0f) / widest;
        const float tall = font.LineHeight() * static_cast<float>(lines);
        if (tall * k > rectSize.y && tall > 0) k = std::max(rectSize.y, 0.0f) / tall;
    }
    setSize_ = font.LineHeight() * k;
    const float lineHeight = font.LineHeight() * k;
    const float blockHeight = lineHeight * static_cast<float>(lines);
    // The block's top, from the rectangle's bottom; the first baseline sits
    // one ascent below it (the extra line gap goes under the last line).
    const float top = (rectSize.y - blockHeight) * AlignShare(vertical) + blockHeight;
    // Half of what the line height leaves beyond ascent and descent goes above the ascent. With
    // line height 120, ascent 90, descent 20 and k 0.5 the gap is 2.5, so the first baseline lies
    // 47.5 below the top.
    const float gap = (font.LineHeight() - font.Ascent() - font.Descent()) * k * 0.5f;
    float baseline = top - gap - font.Ascent() * k;
    // Inverted extremes that the first line replaces; ForEachLine makes at least one call, so they
    // do not reach bounds_.
    glm::vec2 lo(1e30f), hi(-1e30f);
    ForEachLine(text, [&](std::string_view line) {
        float pen = (rectSize.x - font.Measure(line) * k) * AlignShare(horizontal);
        lo.x = std::min(lo.x, pen);
        hi.x = std::max(hi.x, pen + font.Measure(line) * k);
        for (char c : line) {
            const UiFont::Glyph* g = font.Find(c);
            if (!g) continue;
            if (g->size.x > 0) {
                Quad q;
                // The bearing runs from the pen on the baseline to the bitmap's top-left, y up;
                // taking off the height gives the bottom edge that UiRect needs.
                q.rect.min = {pen + g->bearing.x * k, baseline + (g->bearing.y - g->size.y) * k};
                q.rect.size = g->size * k;
                q.uvMin = g->uvMin;
                q.uvMax = g->uvMax;
                quads_.push_back(q);
            }
            pen += g->advance * k;
        }
        baseline -= lineHeight;
    });
    // Vertically the box spans whole line heights, not the glyphs' ink, so it does not change with
    // the letters used.
    lo.y = top - blockHeight;
    hi.y = top;
    bounds_ = {lo, hi - lo};
}

void Text::DrawGlyphs(UiDraw& draw, const UiRect& rect, float scale, glm::vec2 offset, const glm::vec4& color) {
    for (const Quad& q : quads_) {
        // The offset is added before scaling, so shadow and outline grow with the glyphs.
        UiRect r{rect.min + (q.rect.min + offset) * scale, q.rect.size * scale};
        draw.Glyph(r, q.uvMin, q.uvMax, color);
    }
}

void Text::Build(UiDraw& draw, const UiRect& rect, float scale, float alpha) {
    // The layout is made for the unscaled rectangle, so an animated scale
    // does not lay the text out again every frame.
    const glm::vec4 c = DrawColor(alpha);
    if (c.a <= 0) return;
    if (shadowOffset != glm::vec2(0) && shadowColor.a > 0) {
        glm::vec4 s = shadowColor;
        // Shadow and outline take the text's alpha as a factor, so the whole label fades together.
        s.a *= c.a;
        DrawGlyphs(draw, rect, scale, shadowOffset, s);
    }
    if (outlineWidth > 0 && outlineColor.a > 0) {
        // Eight offset copies under the glyphs: an outline without a second atlas.
        glm::vec4 o = outlineColor;
        o.a *= c.a;
        // The diagonals have length 1 like the others, which keeps the outline equally far out all
        // round: width 4 moves a diagonal copy by about 2.83 on each axis. With shadow and
        // outline, 20 visible glyphs become 20 * 10 = 200 quads.
        static constexpr glm::vec2 kRing[8] = {{1, 0}, {0.7071f, 0.7071f}, {0, 1}, {-0.7071f, 0.7071f},
                                               {-1, 0}, {-0.7071f, -0.7071f}, {0, -1}, {0.7071f, -0.7071f}};
        for (const glm::vec2& d : kRing) DrawGlyphs(draw, rect, scale, d * outlineWidth, o);
    }
    DrawGlyphs(draw, rect, scale, glm::vec2(0), c);
}

}  // namespace engine
