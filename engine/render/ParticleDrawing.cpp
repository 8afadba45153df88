/*
 * Works out the world box of a system's live particles and adds one quad per particle to the
 * render list. Both paths place particles through WorldOf, so box and quads agree on the centres.
 */
#include "engine/render/ParticleDrawing.h"

#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"

#include "engine/render/ParticleSystem.h"

namespace engine {

namespace {
glm::vec3 WorldOf(const ParticleSystem& ps, const glm::mat4& m, const Particle& p) {
    return ps.SimulatesInWorldSpace() ? p.position : glm::vec3(m * glm::vec4(p.position, 1.0f));
}
}  // namespace

bool ParticleDrawing::IsParticleSystem(const Renderer& r) { return dynamic_cast<const ParticleSystem*>(&r) != nullptr; }

// The cast is unchecked, so the renderer must already have passed IsParticleSystem. When the
// result is false, min and max are left as they were.
bool ParticleDrawing::Bounds(const Renderer& r, glm::vec3& min, glm::vec3& max) {
    const auto& ps = static_cast<const ParticleSystem&>(r);
    const auto particles = ps.Particles();
    if (particles.empty()) return false;
    const glm::mat4& m = ps.GetTransform().LocalToWorld();
    bool first = true;
    for (const Particle& p : particles) {
        const glm::vec3 w = WorldOf(ps, m, p);
        const glm::vec3 half(0.5f * p.size);
        if (first) {
            min = w - half;
            max = w + half;
            first = false;
        }
        min = glm::min(min, w - half);
        max = glm::max(max, w + half);
    }
    return true;
}

void ParticleDrawing::Submit(const Renderer& r, RenderList& list, const ViewInfo& view) {
    const auto& ps = static_cast<const ParticleSystem&>(r);
    const glm::mat4& m = ps.GetTransform().LocalToWorld();
    for (const Particle& p : ps.Particles()) {
        const glm::vec3 c = WorldOf(ps, m, p);
        // The object's matrix moves a local particle's centre but does not scale its size.
        const glm::vec3 x = view.right * (0.5f * p.size), y = view.up * (0.5f * p.size);
        // The corners run around the quad's edge, not row by row.
        const glm::vec3 quad[4] = {c - x - y, c + x - y, c + x + y, c - x + y};
        list.AddQuad(quad, p.color, BlendMode::SoftDisc);
    }
}


}  // namespace engine
