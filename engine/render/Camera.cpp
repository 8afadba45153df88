/*
 * Turns an object's transform and lens settings into view and projection matrices, and finds the
 * camera that a scene is drawn from. Constructors and destructors keep one process-wide list of
 * live cameras in construction order. The search filters that list by scene and active state, so
 * when several cameras qualify the oldest wins.
 */
#include "engine/render/Camera.h"

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

LR_REGISTER_TYPE(TypeRegistry::Component<Camera>("Camera")
                     .Field("fieldOfView", &Camera::fieldOfView)
                     .Field("nearClipPlane", &Camera::nearClipPlane)
                     .Field("farClipPlane", &Camera::farClipPlane)
                     .Field("backgroundColor", &Camera::backgroundColor));

namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

Camera::Camera() { Cameras().push_back(this); }

Camera::~Camera() {
    auto& all = Cameras();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == this) {
            // Erasing in place keeps the others in order, which decides the camera Main picks.
            all.erase(all.begin() + static_cast<long>(i));
            break;
        }
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const glm::vec3 right = glm::normalize(t.Right()), up = glm::normalize(t.Up()), forward = glm::normalize(t.Forward());
    const glm::vec3 eye = t.Position();
    // Rows: right, up, -forward. The world's forward is +z with x to the
    // right, the view space's forward is -z: the view mirrors once.
    glm::mat4 v(1.0f);
    // glm indexes by column first, so v[c][0] runs along the top row.
    for (int c = 0; c < 3; ++c) {
        v[c][0] = right[c];
        v[c][1] = up[c];
        v[c][2] = -forward[c];
    }
    // Moves the eye to the origin: from (0, 0, -10) looking along +z, the world origin gets view z
    // -10, ten units ahead.
    v[3][0] = -glm::dot(right, eye);
    v[3][1] = -glm::dot(up, eye);
    v[3][2] = glm::dot(forward, eye);
    return v;
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

Camera* Camera::Main(const Scene& scene) {
    for (Camera* c : Cameras())
        if (&c->GetSceneObject().GetScene() == &scene && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

}  // namespace engine
