#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/Asset.h"

namespace engine {

class Mesh;

// The built-in unit shapes models are made of; each spans -0.5..0.5 on its
// axes (cylinders stand on y, discs and rings lie flat in xz).
enum class Shape : int { Box, Cylinder, Sphere, Cone, Disc, Ring, Wedge, Count };

// Surface of one model part. A tinted part takes the renderer's "_Color"
// override; emission adds its colour unlit and is switched by "_EmissionLM".
struct Material {
    glm::vec4 color{1.0f};
    glm::vec4 emission{0.0f};  // rgb; the emission a highlight replaces
    bool tint = false;
};

// One shape of a model: where it sits in the renderer's space, how large it
// is and what it looks like. Content fields: "shape" (box, cylinder, sphere,
// cone, disc, ring, wedge), "position", "size", "rotation" (degrees),
// "color", "emission", "tint".
struct ModelPart {
    std::string shape = "box";
    glm::vec3 position{0.0f};
    glm::vec3 size{1.0f};
    glm::vec3 rotation{0.0f};
    glm::vec4 color{1.0f};
    glm::vec4 emission{0.0f};
    bool tint = false;

    // Resolved when the model loads.
    Shape kind = Shape::Box;
    glm::mat4 local{1.0f};
    Material material;
};

// A low-poly model as data: a list of parts. Content type "Model".
class Model : public Asset {
public:
    std::vector<ModelPart> parts;

    // Local box of all parts (for culling).
    glm::vec3 BoundsMin() const { return boundsMin_; }
    glm::vec3 BoundsMax() const { return boundsMax_; }

    // Resolves shape names and part matrices; throws ContentError naming
    // the model and the part on an unknown shape.
    void OnLoaded() override;

    static bool ShapeFromName(const std::string& name, Shape& out);

private:
    glm::vec3 boundsMin_{0.0f};
    glm::vec3 boundsMax_{0.0f};
};

}  // namespace engine
