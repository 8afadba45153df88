#pragma once
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class Scene;

// The scene's light and air: one directional light shining along this
// object's forward, an ambient term and distance fog that fades towards the
// fog colour between fogStart and fogEnd (camera distance).
class RenderSettings final : public Component {
public:
    glm::vec4 lightColor{1.0f, 0.97f, 0.9f, 1.0f};
    float lightIntensity = 0.75f;
    glm::vec4 ambientColor{0.55f, 0.58f, 0.65f, 1.0f};
    glm::vec4 fogColor{0.62f, 0.80f, 0.95f, 1.0f};
    float fogStart = 60;
    float fogEnd = 160;
    float shadowOpacity = 0.45f;  // darkness of the blob shadows

    RenderSettings();
    ~RenderSettings() override;

    glm::vec3 LightDirection() const;  // the way the light travels

    // The scene's active settings, or none (the renderer then uses defaults).
    static const RenderSettings* Of(const Scene& scene);
};

}  // namespace engine
