#pragma once
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/UiKinds.h"
#include "engine/ui/UiDraw.h"

namespace engine {

// Something a canvas draws in its object's rectangle, with a colour. Drawn in
// hierarchy order (a parent before its children, children in order), so
// later ones are on top; a press goes to the topmost pointer target under it.
class Graphic : public Component {
public:
    Graphic() { AddKinds(UiKind::kGraphic); }

    glm::vec4 color{1.0f};
    bool pointerTarget = true;  // whether presses can land on it

    // Multiplies the colour while a control on the same object is pressed or
    // disabled (set by the control, not by content).
    glm::vec4 tint{1.0f};

    // Called by the canvas's layout pass with the rectangle's size before
    // any scale (text lays out its glyphs here, only when something changed).
    virtual void Prepare(glm::vec2 /*unscaledSize*/) {}
    // Adds the graphic's quads for its laid-out rectangle (canvas units, every
    // scale applied; `scale` is that scale); alpha is what the canvas groups
    // above it leave.
    virtual void Build(UiDraw& draw, const UiRect& rect, float scale, float alpha) = 0;

protected:
    glm::vec4 DrawColor(float alpha) const {
        glm::vec4 c = color * tint;
        c.a *= alpha;
        return c;
    }
};

}  // namespace engine
