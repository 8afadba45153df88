/*
 * Draws a dark soft-edged quad flat on a ground plane under its object and gives the thin box that
 * bounds it. Both methods take the position from the transform and the surface from groundHeight,
 * so the quad keeps its level while the object rises. Their height limits agree: the object counts
 * as out of view at the height where its opacity reaches zero.
 */
#include "engine/render/BlobShadow.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"
#include "engine/render/RenderList.h"
#include "engine/scene/Transform.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Component<BlobShadow>("BlobShadow")
                     .Field("size", &BlobShadow::size)
                     .Field("groundHeight", &BlobShadow::groundHeight)
                     .Field("opacity", &BlobShadow::opacity)
                     .Field("fadeHeight", &BlobShadow::fadeHeight));

bool BlobShadow::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    const glm::vec3 p = GetTransform().Position();
    const float r = 0.5f * std::max(size.x, size.y);
    min = glm::vec3(p.x - r, groundHeight - 0.01f, p.z - r);
    max = glm::vec3(p.x + r, groundHeight + 0.01f, p.z + r);
    return p.y - groundHeight < fadeHeight;
}

void BlobShadow::Submit(RenderList& list, const ViewInfo&) const {
    const Transform& t = GetTransform();
    const glm::vec3 p = t.Position();
    const float height = std::max(0.0f, p.y - groundHeight);
    const float fade = std::clamp(1.0f - height / fadeHeight, 0.0f, 1.0f);
    // With fadeHeight 10, an object 5 above the ground gives fade 0.5, so 0.875 of the size and
    // half the opacity.
    const float grow = 0.75f + 0.25f * fade;
    // Heading on the ground plane.
    glm::vec3 fwd = t.Forward();
    fwd.y = 0;
    // An object facing straight up or down has no heading, and normalizing a zero vector would
    // give NaN.
    fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : glm::vec3(0, 0, 1);
    const glm::vec3 right(fwd.z, 0, -fwd.x);
    const glm::vec3 hx = right * (0.5f * size.x * grow), hz = fwd * (0.5f * size.y * grow);
    const glm::vec3 c(p.x, groundHeight, p.z);
    const glm::vec3 quad[4] = {c - hx - hz, c + hx - hz, c + hx + hz, c - hx + hz};
    list.AddQuad(quad, glm::vec4(0, 0, 0, opacity * fade), BlendMode::SoftDisc);
}

}  // namespace engine
