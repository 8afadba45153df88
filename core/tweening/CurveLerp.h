#pragma once
#include <glm/glm.hpp>

namespace engine {
class Curve;
}

namespace Tweening {

// A flight from one point to another that takes `lerpTime` seconds and swings
// aside on the way: along the straight line by the share of the time gone,
// plus `offset` scaled by the curve at that share. The hook's flight to its
// car and the curve follower both fly this way.
struct CurveLerp {
    // Advances `timer` by dt, never past lerpTime, and answers the share of
    // the flight done (1 for a flight of no length).
    static float Advance(float& timer, float dt, float lerpTime);
    // The point at share t: the line from `from` to `to` at t held within
    // [0, 1], plus offset × curve(t) (the curve reads t as it is).
    static glm::vec3 At(const glm::vec3& from, const glm::vec3& to, float t, const engine::Curve& curve,
                        const glm::vec3& offset);
};

}  // namespace Tweening
