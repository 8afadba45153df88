/*
 * Projects a target-relative or fixed world point through the camera and writes the resulting
 * canvas position into a rectangle. Place does all the work on each call: world to clip space,
 * clip to normalised coordinates, those to canvas units, then the optional clamp.
 */
#include "engine/ui/WorldAnchor.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Component<WorldAnchor>("WorldAnchor")
                     .Field("target", &WorldAnchor::target)
                     .Field("worldPoint", &WorldAnchor::worldPoint)
                     .Field("margin", &WorldAnchor::margin)
                     .Field("keepOnScreen", &WorldAnchor::keepOnScreen));

void WorldAnchor::Place(RectTransform& rect, const Camera& camera, glm::vec2 canvasSize) {
    const Transform* t = target.Get();
    const glm::vec3 world = t ? t->TransformPoint(worldPoint) : worldPoint;
    const glm::vec4 clip = camera.ViewProjection(canvasSize.x / canvasSize.y) * glm::vec4(world, 1);
    glm::vec2 ndc;
    const bool behind = clip.w <= 1e-5f;
    if (behind) {
        // Behind the camera, dividing by w would mirror the point; its clip x
        // and y still say which side it lies on, so push that out to the edge.
        const glm::vec2 d = glm::vec2(clip);
        const float m = std::max(std::abs(d.x), std::abs(d.y));
        // Scaling the larger component to 2 lands outside the -1..1 view: clip (3, -1.5) gives (2,
        // -1). A point exactly behind the centre goes to the bottom.
        ndc = m > 0 ? d / m * 2.0f : glm::vec2(0, -2);
    } else {
        ndc = glm::vec2(clip) / clip.w;
    }
    onScreen_ = !behind && std::abs(ndc.x) <= 1 && std::abs(ndc.y) <= 1;
    glm::vec2 p = (ndc * 0.5f + 0.5f) * canvasSize;
    if (keepOnScreen) {
        // The pivot splits the size: width 200, pivot 0.5, margin 20 and canvas 1000 limit x to
        // 120..880.
        const glm::vec2 lo = glm::vec2(margin) + rect.sizeDelta * rect.pivot;
        const glm::vec2 hi = canvasSize - glm::vec2(margin) - rect.sizeDelta * (glm::vec2(1) - rect.pivot);
        p = glm::clamp(p, glm::min(lo, hi), glm::max(lo, hi));
    }
    rect.anchorMin = rect.anchorMax = glm::vec2(0);
    rect.anchoredPosition = p;
}

}  // namespace engine
