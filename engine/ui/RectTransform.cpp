/*
 * Computes a rectangle from its anchors, pivot and offsets inside a parent's, and tests screen
 * points against the rectangle the canvas last stored.
 */
#include "engine/ui/RectTransform.h"

#include "engine/content/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Component<RectTransform>("RectTransform")
                     .Field("anchorMin", &RectTransform::anchorMin)
                     .Field("anchorMax", &RectTransform::anchorMax)
                     .Field("pivot", &RectTransform::pivot)
                     .Field("anchoredPosition", &RectTransform::anchoredPosition)
                     .Field("sizeDelta", &RectTransform::sizeDelta));

void RectTransform::SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax) {
    anchorMin = glm::vec2(0);
    anchorMax = glm::vec2(1);
    sizeDelta = -(offsetMin + offsetMax);
    // The pivot is read here, so set it before calling. With pivot 0.5, insets (10, 20) and (30,
    // 40) give sizeDelta (-40, -60) and anchoredPosition (-10, -10); in a 200 by 100 parent
    // LocalRect then yields size (160, 40) at (10, 20).
    anchoredPosition = offsetMin - (offsetMin + offsetMax) * pivot;
}

UiRect RectTransform::LocalRect(const UiRect& parent) const {
    const glm::vec2 lo = parent.min + parent.size * anchorMin;
    const glm::vec2 hi = parent.min + parent.size * anchorMax;
    UiRect r;
    r.size = (hi - lo) + sizeDelta;
    const glm::vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
    r.min = pivotAt - r.size * pivot;
    return r;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    // Without a canvas there is no pixel-to-unit conversion yet, so nothing is inside.
    if (!canvas_) return false;
    return canvasRect_.Contains(canvas_->ScreenToCanvas(screen));
}

}  // namespace engine
