#pragma once
#include <array>

#include <glm/glm.hpp>

namespace engine {

// The six planes of a camera's view volume, taken from its view-projection
// matrix; tests boxes for "is seen".
class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const glm::mat4& viewProjection);
    // Whether a world-space box overlaps the volume (conservative: a box near
    // a corner outside may still count as inside).
    bool Intersects(const glm::vec3& min, const glm::vec3& max) const;

private:
    std::array<glm::vec4, 6> planes_{};  // inside where dot(n, p) + d >= 0
};

}  // namespace engine
