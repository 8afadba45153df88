#pragma once
#include <glm/glm.hpp>

namespace engine {

class Renderer;
class RenderList;
struct ViewInfo;

// Particle systems are drawn by the render pass from their live particles:
// one camera-facing soft quad each, in world space or relative to the
// system's object.
class ParticleDrawing {
public:
    // Whether the renderer is a particle system.
    static bool IsParticleSystem(const Renderer& renderer);
    // World box of the live particles; false when there are none.
    static bool Bounds(const Renderer& system, glm::vec3& min, glm::vec3& max);
    static void Submit(const Renderer& system, RenderList& list, const ViewInfo& view);
};

}  // namespace engine
