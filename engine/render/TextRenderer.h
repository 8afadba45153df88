#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Renderer.h"

namespace engine {

// One line of text in the world, in its object's local x-y plane (x to the
// right, y up), centred on the object: distance and record markers.
class TextRenderer final : public Renderer {
public:
    std::string text;
    float characterSize = 1.0f;  // height of a line in world units
    glm::vec4 color{1.0f};

    bool WorldBounds(glm::vec3& min, glm::vec3& max) const override;
    void Submit(RenderList& list, const ViewInfo& view) const override;
};

}  // namespace engine
