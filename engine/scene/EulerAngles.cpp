#include "engine/scene/EulerAngles.h"

#include <algorithm>
#include <cmath>

namespace engine {

glm::quat EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 QuatToEuler(const glm::quat& rotation) {
    // With M = Ry * Rx * Rz (row, column): M12 = -sin x, M02 = sin y cos x,
    // M22 = cos y cos x, M10 = cos x sin z, M11 = cos x cos z. glm indexes
    // m[column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999995f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: with z = 0, M00 = cos y and M20 = -sin y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return glm::degrees(glm::vec3(x, y, z));
}

}  // namespace engine
