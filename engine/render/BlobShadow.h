#pragma once
#include <glm/glm.hpp>

#include "engine/render/Renderer.h"

namespace engine {

// A soft dark disc on the ground under its object (cars, the character):
// it stays on the ground while the object rises, shrinks and fades with the
// height, and turns with the object's heading.
class BlobShadow final : public Renderer {
public:
    glm::vec2 size{2.0f, 4.0f};  // width (x) and length (z) on the ground
    float groundHeight = 0.02f;  // world height of the surface it lies on
    float opacity = 0.5f;
    float fadeHeight = 10;       // gone this far above the ground

    bool WorldBounds(glm::vec3& min, glm::vec3& max) const override;
    void Submit(RenderList& list, const ViewInfo& view) const override;
};

}  // namespace engine
