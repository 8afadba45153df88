/*
 * Extracts six inward-facing planes from a view-projection matrix at construction, then rejects a
 * box once it lies wholly behind one of them.
 */
#include "engine/render/Frustum.h"

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
    // glm indexes column first, so each row is gathered across the four columns.
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A clip-space point is inside when -w <= x <= w, which gives r3 + r0 >= 0 and r3 - r0 >= 0; y
    // and z work alike.
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (glm::vec4& p : planes_) p /= glm::length(glm::vec3(p));
}

bool Frustum::Intersects(const glm::vec3& min, const glm::vec3& max) const {
    for (const glm::vec4& p : planes_) {
        // The box corner farthest along the plane's normal.
        const glm::vec3 far(p.x >= 0 ? max.x : min.x, p.y >= 0 ? max.y : min.y, p.z >= 0 ? max.z : min.z);
        // With plane (1, 0, 0, 5) and max.x = -6 the sum is -1, so the whole box is outside;
        // touching at 0 still counts as inside.
        if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0) return false;
    }
    return true;
}

}  // namespace engine
