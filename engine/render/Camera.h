#pragma once
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class Scene;

// A perspective camera on its scene object: it looks along the object's
// forward (+z) with its up (+y); screen x grows along the object's right.
// The renderer draws from the first active camera of the scene and decides
// renderer visibility with its view volume.
class Camera final : public Component {
public:
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    glm::vec4 backgroundColor{0.55f, 0.78f, 0.95f, 1.0f};

    Camera();
    ~Camera() override;

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    glm::mat4 ViewProjection(float aspect) const { return ProjectionMatrix(aspect) * ViewMatrix(); }

    // The first active and enabled camera of the scene, or none.
    static Camera* Main(const Scene& scene);
};

}  // namespace engine
