/*
 * Turns the parts read from content into what drawing needs. Once the fields are filled, OnLoaded
 * resolves each part's shape name, builds its matrix and material, and grows one box around all
 * the parts. A model without parts keeps the box it already had.
 */
#include "engine/render/Model.h"

#include <array>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/EulerAngles.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Struct<ModelPart>("ModelPart")
                     .Field("shape", &ModelPart::shape)
                     .Field("position", &ModelPart::position)
                     .Field("size", &ModelPart::size)
                     .Field("rotation", &ModelPart::rotation)
                     .Field("color", &ModelPart::color)
                     .Field("emission", &ModelPart::emission)
                     .Field("tint", &ModelPart::tint));
LR_REGISTER_TYPE(TypeRegistry::Asset<Model>("Model").Field("parts", &Model::parts));

namespace {
// The order must match Shape, because ShapeFromName casts the index found here straight to the
// enum.
constexpr std::array<const char*, static_cast<int>(Shape::Count)> kShapeNames = {
    "box", "cylinder", "sphere", "cone", "disc", "ring", "wedge"};
}

bool Model::ShapeFromName(const std::string& name, Shape& out) {
    for (size_t i = 0; i < kShapeNames.size(); ++i)
        if (name == kShapeNames[i]) {
            out = static_cast<Shape>(i);
            return true;
        }
    return false;
}

void Model::OnLoaded() {
    bool first = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        ModelPart& p = parts[i];
        if (!ShapeFromName(p.shape, p.kind))
            throw ContentError(Path() + ": part " + std::to_string(i) + ": unknown shape '" + p.shape +
                               "' (box, cylinder, sphere, cone, disc, ring or wedge)");
        const glm::quat rot = EulerToQuat(p.rotation);
        // Applied right to left: the unit shape is scaled along its own axes, then rotated, then
        // moved, so size is not skewed by the rotation.
        p.local = glm::translate(glm::mat4(1.0f), p.position) * glm::mat4_cast(rot) * glm::scale(glm::mat4(1.0f), p.size);
        p.material = Material{p.color, p.emission, p.tint};
        for (int c = 0; c < 8; ++c) {
            // The three bits of c pick the sides: c = 5 gives (0.5, -0.5, 0.5). All eight corners
            // are needed because a rotated part can have its extremes at any of them.
            const glm::vec3 corner((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f);
            const glm::vec3 w = glm::vec3(p.local * glm::vec4(corner, 1.0f));
            if (first) {
                boundsMin_ = boundsMax_ = w;
                first = false;
            }
            boundsMin_ = glm::min(boundsMin_, w);
            boundsMax_ = glm::max(boundsMax_, w);
        }
    }
}

}  // namespace engine
