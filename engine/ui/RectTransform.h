#pragma once
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/UiKinds.h"
#include "engine/ui/UiDraw.h"

namespace engine {

class Canvas;

// Where a UI object sits inside its parent's rectangle, in canvas units
// (bottom-left origin, y up). The anchors are fractions of the parent's
// rectangle; equal anchors pin a point, apart they stretch. The pivot is the
// fraction of this rectangle that the anchored position places and that
// scaling grows from. The object's Transform local scale (x, y) scales it
// and its children about the pivot; its position and rotation are not used.
class RectTransform final : public Component {
public:
    RectTransform() { AddKinds(UiKind::kRectTransform); }

    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};  // pivot from the anchors' reference point
    glm::vec2 sizeDelta{100.0f};       // size beyond the anchors' span

    // Stretches over the whole parent with the given insets (left, bottom, right, top).
    void SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax);

    // The rectangle in the parent's space, unscaled.
    UiRect LocalRect(const UiRect& parent) const;

    // Filled in by the canvas's layout pass: the rectangle in canvas units
    // with every scale applied, and the canvas that laid it out.
    const UiRect& CanvasRect() const { return canvasRect_; }
    Canvas* LaidOutBy() const { return canvas_; }
    // Whether a screen pixel (top-left origin) is inside, as last laid out.
    bool ContainsScreenPoint(glm::vec2 screen) const;

private:
    friend class Canvas;
    UiRect canvasRect_;
    Canvas* canvas_ = nullptr;
};

}  // namespace engine
