#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiFont.h"

namespace engine {

// A text label in its rectangle: lines split at '\n', aligned horizontally
// and vertically, with an optional outline and drop shadow that keep it
// readable over the moving road. With shrinkToFit a line wider than the
// rectangle is set smaller, so nothing spills over the rectangle's edges.
// The glyph layout is kept until the string, face, size, alignment or
// rectangle size changes, so a label that stays the same costs no layout.
class Text final : public Graphic {
public:
    enum class Align : int { Start, Center, End };  // left/bottom, centre, right/top

    Text() { pointerTarget = false; }

    std::string text;
    UiFace face = UiFace::Label;
    float fontSize = 60;  // line height in canvas units
    Align horizontal = Align::Center;
    Align vertical = Align::Center;
    bool shrinkToFit = true;
    // Room for this many characters made at creation, for the string and its
    // layout, so a label whose text grows during a run (a counter, a task
    // that changes) neither allocates when written nor when laid out.
    int reserveGlyphs = 0;
    glm::vec4 outlineColor{0, 0, 0, 1};
    float outlineWidth = 0;  // canvas units; 0 draws no outline
    glm::vec4 shadowColor{0, 0, 0, 0.5f};
    glm::vec2 shadowOffset{0.0f};  // canvas units; zero draws no shadow

    void Prepare(glm::vec2 unscaledSize) override { Layout(unscaledSize); }
    void Build(UiDraw& draw, const UiRect& rect, float scale, float alpha) override;

    // Lays out for a rectangle size, unless nothing changed since the last time.
    void Layout(glm::vec2 rectSize);
    // The laid-out text's box relative to the rectangle's bottom-left, in
    // canvas units (before the object's scale).
    const UiRect& TextBounds() const { return bounds_; }
    // The size text is actually set at (below fontSize when shrunk to fit).
    float SetSize() const { return setSize_; }
    // How many times the glyphs were laid out: a label that did not change
    // does not add to it.
    int LayoutCount() const { return layouts_; }
    // Width of a string's longest line at a size, canvas units.
    static float Measure(UiFace face, std::string_view text, float size);

protected:
    void Awake() override;

private:
    struct Quad {
        UiRect rect;  // relative to the rectangle's bottom-left
        glm::vec2 uvMin, uvMax;
    };
    void DrawGlyphs(UiDraw& draw, const UiRect& rect, float scale, glm::vec2 offset, const glm::vec4& color);

    std::vector<Quad> quads_;
    UiRect bounds_;
    float setSize_ = 0;
    int layouts_ = 0;
    // What the layout was made for.
    std::string laidText_;
    glm::vec2 laidSize_{-1.0f};
    UiFace laidFace_ = UiFace::Label;
    float laidFontSize_ = 0;
    Align laidH_ = Align::Center, laidV_ = Align::Center;
    bool laidShrink_ = true;
};

}  // namespace engine
