#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Euler angles as content and game code write them: degrees (x, y, z),
// applied about Z first, then about X, then about Y — the rotation matrix
// Ry * Rx * Rz. Every conversion between angles and rotations in the engine
// goes through these two, so a content file, a transform and a model part
// all read the same numbers the same way.
glm::quat EulerToQuat(const glm::vec3& degrees);

// The reverse: angles in degrees with x in [-90, 90] and y, z in
// [-180, 180]. Where x is ±90 the turns about Y and Z act about the same
// axis; z is then 0 and y carries the whole turn.
glm::vec3 QuatToEuler(const glm::quat& rotation);

}  // namespace engine
